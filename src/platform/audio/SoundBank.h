#pragma once
// Every sound clip the game has, by name: made once at start-up and shared by the scenes (the
// AudioManager's table takes its clips from here). A service on the Engine.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace quarrow {

class Engine;

class SoundBank {
public:
    void Add(SoundClip clip);
    std::shared_ptr<const SoundClip> Find(std::string_view name) const;
    std::vector<std::string> names() const;
    std::size_t size() const { return clips_.size(); }

    static SoundBank& Of(Engine& engine);

private:
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
};

}  // namespace quarrow
