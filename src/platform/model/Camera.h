#pragma once
// The camera: placed by its object's transform, looking along the object's forward (+Z) axis
// with the object's up (+Y) as screen up. The game's camera looks down from above at a tilt:
// LookDown(60) turns it so +X appears to the right and +Z toward the top of the screen.
//
// Screen points are window pixels with the origin at the top-left (as the interface uses them).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace quarrow {

class Engine;
class Transform;

enum class Projection { Perspective, Orthographic };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Component {
public:
    // Scene data.
    Projection projection = Projection::Perspective;
    float fieldOfView = 45.0f;       // degrees, vertical (perspective)
    float orthographicSize = 10.0f;  // half the view's height in units (orthographic)
    float nearClip = 0.3f;
    float farClip = 300.0f;

    // The game's main camera: the first active camera tagged "MainCamera", else the first
    // active camera; null when there is none.
    static Camera* main(Engine& engine);

    glm::mat4 view() const;                          // world -> view (OpenGL: looks down -Z)
    glm::mat4 projectionMatrix(float aspect) const;  // view -> clip
    glm::mat4 viewProjection(glm::vec2 screen) const;

    // Pixels from the top-left, and z = distance in front of the camera (negative: behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const;
    Ray ScreenPointToRay(glm::vec2 pixel, glm::vec2 screen) const;
};

// The same as Camera's, for a camera at an arbitrary pose (portraits, shadows, thumbnails).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);
glm::mat4 ProjectionMatrix(Projection p, float fieldOfView, float orthographicSize, float aspect,
                           float nearClip, float farClip);
glm::vec3 WorldToScreen(const glm::mat4& viewProjection, const glm::mat4& view,
                        const glm::vec3& world, glm::vec2 screen);

// A rotation that looks down: 90 degrees straight down, smaller values tilt the view toward +Z
// (the top of the screen). Screen right stays world +X.
glm::quat LookDown(float degreesBelowHorizon);

}  // namespace quarrow
