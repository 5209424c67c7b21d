#include "audio/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace quarrow {

void AudioManager::Awake() {
    for (Sounds& s : sounds) {
        AudioSource& source = gameObject().AddComponent<AudioSource>();
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.loop = s.loop;
        s.source = &source;
    }
}

void AudioManager::PlaySound(std::string_view name) {
    for (Sounds& s : sounds) {
        if (s.name != name) continue;
        if (s.source) s.source->Play();
        return;
    }
    Log::Warning("Sound " + std::string(name) + " not found");
}

}  // namespace quarrow
