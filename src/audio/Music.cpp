#include "audio/Music.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Widgets.h"

namespace quarrow {
namespace {

// Per world: which Music is the instance. Kept as a service so it goes with its Engine.
struct MusicInstance {
    Music* music = nullptr;
};

MusicInstance& Slot(Engine& engine) {
    if (MusicInstance* m = engine.Get<MusicInstance>()) return *m;
    return engine.Provide(std::make_unique<MusicInstance>());
}

// The stored volume, refused (with a message) when it is not a number from 0 to 1.
float StoredVolume(const SettingsStore& store) {
    const float v = store.GetFloat(Music::kVolumeKey, 1.0f);
    if (std::isnan(v)) {
        Log::Warningf("Stored {} is not a number; playing at full volume", Music::kVolumeKey);
        return 1.0f;
    }
    if (v < 0.0f || v > 1.0f) {
        const float clamped = std::clamp(v, 0.0f, 1.0f);
        Log::Warningf("Stored {} {} is outside 0..1; playing at {}", Music::kVolumeKey, v, clamped);
        return clamped;
    }
    return v;
}

}  // namespace

Music* Music::instance(Engine& engine) {
    MusicInstance* m = engine.Get<MusicInstance>();
    return m ? m->music : nullptr;
}

void Music::Start() {
    MusicInstance& slot = Slot(engine());
    if (slot.music && slot.music != this) {
        engine().Destroy(gameObject());
        return;
    }
    slot.music = this;
    // Only a root object can outlive its scene.
    if (gameObject().parent()) gameObject().SetParent(nullptr, true);
    gameObject().survivesSceneLoads = true;

    const float volume = StoredVolume(engine().settings());
    if (music) {
        music->SetVolume(volume);
        if (!music->isPlaying()) music->Play();
    }
    if (musicVolumeSlider) musicVolumeSlider->SetValueWithoutNotify(volume);
    musicVolumeSlider = nullptr;
}

void Music::OnDestroy() {
    if (MusicInstance* m = engine().Get<MusicInstance>(); m && m->music == this) m->music = nullptr;
}

void Music::ChangeVolume(float f) {
    if (std::isnan(f)) {
        Log::Warning("Music volume change ignored: not a number");
        return;
    }
    f = std::clamp(f, 0.0f, 1.0f);
    if (music) music->SetVolume(f);
    engine().settings().SetFloat(kVolumeKey, f);
}

}  // namespace quarrow
