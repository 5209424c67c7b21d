/*
 * Stores clips by name as shared constant objects; Of creates the engine's bank on first use.
 * Adding a name again replaces the entry, while holders of the old clip keep it alive.
 */
#include "platform/audio/SoundBank.h"

#include "platform/core/Engine.h"

namespace quarrow {

void SoundBank::Add(SoundClip clip) {
    // Copied out because the assignment's right side runs first and empties clip.
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const SoundClip>(std::move(clip));
}

std::shared_ptr<const SoundClip> SoundBank::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

SoundBank& SoundBank::Of(Engine& engine) {
    if (SoundBank* b = engine.Get<SoundBank>()) return *b;
    return engine.Provide(std::make_unique<SoundBank>());
}

}  // namespace quarrow
