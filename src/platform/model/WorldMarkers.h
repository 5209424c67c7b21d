#pragma once
// Things the renderer draws for an object besides its boxes: a decal on the floor under it (a
// blood pool), a line through points (the aim line), and a bar or a name label drawn at the
// object's point on the screen. Each is on while its component is enabled and its object active.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace quarrow {

// A flat mark on the floor, centred under the object and turned with its yaw.
class Decal : public Component {
public:
    // Scene data.
    glm::vec2 size{1.2f, 1.2f};                    // units along the object's X and Z
    glm::vec4 colour{0.35f, 0.02f, 0.02f, 0.85f};  // linear RGBA
    bool round = true;                             // a soft-edged disc (else a soft-edged square)
    float height = 0.015f;  // above the object's Y, so it never fights the floor
};

// A line through world points, drawn as a thin glowing strip.
class LineRenderer : public Component {
public:
    // Scene data.
    glm::vec4 colour{1.0f, 0.15f, 0.1f, 0.75f};
    float width = 0.05f;  // units
    // Running state: set every tick by whoever owns the line.
    std::vector<glm::vec3> positions;
};

// A bar drawn on the screen over the object (health above a zombie, a build timer).
class WorldBar : public Component {
public:
    // Scene data.
    glm::vec3 offset{0.0f, 2.2f, 0.0f};  // from the object's position, world units
    glm::vec2 screenOffset{0.0f, 0.0f};  // then moved on the screen, canvas units (+y down)
    glm::vec2 size{90.0f, 12.0f};        // canvas units
    glm::vec4 fillColour{0.30f, 0.85f, 0.35f, 1.0f};  // sRGB, as drawn
    glm::vec4 backColour{0.0f, 0.0f, 0.0f, 0.6f};
    // Running state.
    float value = 1.0f;
    float maxValue = 1.0f;
};

// A name or a number drawn on the screen over the object.
class WorldLabel : public Component {
public:
    // Scene data.
    glm::vec3 offset{0.0f, 2.6f, 0.0f};
    glm::vec2 screenOffset{0.0f, 0.0f};
    float fontSize = 26.0f;  // canvas units
    glm::vec4 colour{1.0f};  // sRGB
    bool bold = true;
    // Running state.
    std::string text;  // rich text
};

}  // namespace quarrow
