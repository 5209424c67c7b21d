#pragma once
// The game's named sound effects. Every effect is played by name; each name has one player of
// its own, so playing a name that is still sounding restarts it (two zombies dying in the same
// tick with the same digit make one sound) while different names sound together.
#include <string_view>
#include <vector>

#include "audio/Sounds.h"
#include "platform/core/Component.h"

namespace quarrow {

class AudioManager : public Component {
public:
    AudioManager() = default;
    explicit AudioManager(std::vector<Sounds> table) : sounds(std::move(table)) {}

    // Scene data: the table. With the same name twice, only the first entry ever plays.
    std::vector<Sounds> sounds;

    // Gives every entry its own sound player on this object.
    void Awake() override;
    // Starts the first entry called name from its beginning; an unknown name logs
    // "Sound <name> not found" and plays nothing.
    void PlaySound(std::string_view name);
};

}  // namespace quarrow
