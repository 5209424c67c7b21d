/*
 * Keeps one AudioSource per table entry and sets its volume as a product of the entry's own
 * volume, the effects volume and the scale of a single play. Awake reads the stored volume and
 * creates the sources; before that, playing a known name does nothing. A change from the settings
 * is stored first and then passed to the managers the engine finds.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

float AudioManager::StoredEffectsVolume(const SettingsStore& store) {
    const float v = store.GetFloat(kEffectsVolumeKey, 1.0f);
    // NaN fails both comparisons, so it takes the warning path too.
    if (v >= 0.0f && v <= 1.0f) return v;
    Log::Warningf("Stored {} is not a volume from 0 to 1; playing effects at full volume",
                  kEffectsVolumeKey);
    return 1.0f;
}

void AudioManager::ChangeEffectsVolume(Engine& engine, float f) {
    // Tested first because clamp does not catch NaN, which would then be stored.
    if (std::isnan(f)) {
        Log::Warning("Effects volume change ignored: not a number");
        return;
    }
    f = std::clamp(f, 0.0f, 1.0f);
    engine.settings().SetFloat(kEffectsVolumeKey, f);
    for (AudioManager* am : engine.FindComponents<AudioManager>(true)) am->SetEffectsVolume(f);
}

void AudioManager::SetEffectsVolume(float f) {
    effectsVolume_ = f;
    for (Sounds& s : sounds)
        if (s.source) s.source->SetVolume(s.volume * f);
}

void AudioManager::Awake() {
    effectsVolume_ = StoredEffectsVolume(engine().settings());
    for (Sounds& s : sounds) {
        AudioSource& source = gameObject().AddComponent<AudioSource>();
        source.clip = s.clip;
        source.volume = s.volume * effectsVolume_;
        source.pitch = s.pitch;
        source.loop = s.loop;
        s.source = &source;
    }
}

void AudioManager::PlaySound(std::string_view name, float volumeScale) {
    for (Sounds& s : sounds) {
        if (s.name != name) continue;
        if (!s.source) return;
        const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 1.0f;
        // Computed afresh for each play, so a quiet one does not affect the next: 0.8 * 0.5 * 0.25
        // gives 0.1.
        s.source->volume = s.volume * effectsVolume_ * scale;
        s.source->Play();
        return;
    }
    Log::Warning("Sound " + std::string(name) + " not found");
}

}  // namespace quarrow
