#pragma once
// The scene's light settings: the ambient colour and which directional light is the active one.
// A service on the Engine (the "render settings" of a scene); the scene builder sets it, and the
// day-and-night lighting changes it.
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace quarrow {

class Light;

class SceneLighting {
public:
    // Scene data.
    glm::vec4 ambientColour{0.42f, 0.45f, 0.52f, 1.0f};     // linear RGBA; alpha unused
    glm::vec4 backgroundColour{0.05f, 0.06f, 0.08f, 1.0f};  // what is drawn where nothing is
    // Optional: the light to prefer when several directional lights are on.
    ObjectRef sun;

    // The one directional light that lights the scene: sun when it is on, else the first
    // directional light that is on; null when none is (everything is lit by ambient only).
    Light* ActiveDirectional(Engine& engine) const;

    static SceneLighting& Of(Engine& engine);
};

}  // namespace quarrow
