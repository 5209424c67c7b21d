#pragma once
// The game's named sound effects. Every effect is played by name; each name has one player of
// its own, so playing a name that is still sounding restarts it (two zombies dying in the same
// tick with the same digit make one sound) while different names sound together. The player's
// effects volume ("effectsVolume", 0 to 1, full by default) scales every entry's own volume.
#include <string_view>
#include <vector>

#include "audio/Sounds.h"
#include "platform/core/Component.h"

namespace quarrow {

class Engine;
class SettingsStore;

class AudioManager : public Component {
public:
    static constexpr const char* kEffectsVolumeKey = "effectsVolume";

    AudioManager() = default;
    explicit AudioManager(std::vector<Sounds> table) : sounds(std::move(table)) {}

    // Scene data: the table. With the same name twice, only the first entry ever plays.
    std::vector<Sounds> sounds;

    // Gives every entry its own sound player on this object.
    void Awake() override;
    // Starts the first entry called name from its beginning; an unknown name logs
    // "Sound <name> not found" and plays nothing.
    void PlaySound(std::string_view name) { PlaySound(name, 1.0f); }
    // The same, this once at volumeScale (0..1) of the entry's volume: a sound heard from afar.
    void PlaySound(std::string_view name, float volumeScale);

    // Every entry plays at its own volume times f (0..1) from now on, what is sounding included.
    void SetEffectsVolume(float f);
    float effectsVolume() const { return effectsVolume_; }

    // The settings screen's slider: stores f (clamped to 0..1; not a number is refused with a
    // warning) and applies it to every AudioManager of the world.
    static void ChangeEffectsVolume(Engine& engine, float f);
    // The stored volume; a value that is not a number from 0 to 1 is refused with a warning.
    static float StoredEffectsVolume(const SettingsStore& store);

private:
    float effectsVolume_ = 1.0f;  // running state, read from the store on creation
};

}  // namespace quarrow
