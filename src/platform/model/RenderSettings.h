#pragma once
// How much the renderer does: the switches that trade looks for speed on slow machines (Mesa's
// software renderer). A service on the Engine; the window reads them from the settings store
// ("shadows", "nightLights", "shadowMapSize", "renderScale") at start-up.
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

struct RenderSettings {
    bool shadows = true;       // shadows from the directional light
    bool localLights = true;   // spot and point lights (the players' lights at night)
    int shadowMapSize = 1024;  // texels per side
    // The 3D scene's resolution as a share of the window's, stretched over it (the interface
    // stays at full size). Full size on software renderers too: there the stretch costs about
    // what the smaller scene saves.
    float renderScale = 1.0f;
    int maxSpotLights = 8;  // nearest to the camera win
    int maxPointLights = 8;
    // Software renderers: a frame whose every pixel is drawn again skips the clear (the depth
    // test alternates halves of its range). Off: every frame is cleared, as on a GPU.
    bool reuseFrames = true;
    // Benchmarks: wait for the GPU after each phase to time it (slows every frame down).
    bool timePhases = false;

    // Render scales from this up to 1 are honoured; below it the scene would be a blur.
    static constexpr float kMinRenderScale = 0.25f;

    // Reads the stored switches over these defaults, the same on every renderer: Mesa's
    // software renderer too holds 60 frames a second with shadows and lights over a crowd. A
    // stored value out of range is refused with a warning.
    void Load(const SettingsStore& store);

    static RenderSettings& Of(Engine& engine) {
        if (RenderSettings* s = engine.Get<RenderSettings>()) return *s;
        return engine.Provide(std::make_unique<RenderSettings>());
    }
};

}  // namespace quarrow
