#pragma once
// A light on a scene object. It shines from the object's position along its forward (+Z) axis.
// A light is on while its component is enabled and its object active: the day and night lights
// and the players' flashlights and overhead lights are switched that way.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace quarrow {

enum class LightType { Directional, Spot, Point };

class Light : public Component {
public:
    // Scene data.
    LightType type = LightType::Point;
    glm::vec3 colour{1.0f};  // linear RGB
    float intensity = 1.0f;
    float range = 8.0f;            // units; spot and point lights fade to nothing at this distance
    float spotAngle = 50.0f;       // degrees, the full cone of a spot light
    float innerSpotAngle = 30.0f;  // degrees: full brightness inside this cone
    bool castsShadows = true;      // directional light only

    bool isOn() const { return isActiveAndEnabled(); }
    void SetOn(bool on) { enabled = on; }
};

}  // namespace quarrow
