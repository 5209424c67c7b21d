#pragma once
// How much the renderer does: the switches that trade looks for speed on slow machines (Mesa's
// software renderer). A service on the Engine; the window reads them from the settings store
// ("shadows", "nightLights", "shadowMapSize") at start-up.
#include "platform/core/Engine.h"

namespace quarrow {

struct RenderSettings {
    bool shadows = true;       // shadows from the directional light
    bool localLights = true;   // spot and point lights (the players' lights at night)
    int shadowMapSize = 1024;  // texels per side
    int maxSpotLights = 8;     // nearest to the camera win
    int maxPointLights = 8;
    // Benchmarks: wait for the GPU after each phase to time it (slows every frame down).
    bool timePhases = false;

    static RenderSettings& Of(Engine& engine) {
        if (RenderSettings* s = engine.Get<RenderSettings>()) return *s;
        return engine.Provide(std::make_unique<RenderSettings>());
    }
};

}  // namespace quarrow
