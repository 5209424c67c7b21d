/*
 * Builds the matrices that take world points to the screen and back, and picks the camera to use.
 * The free functions hold the maths for any pose; the Camera methods feed them the object's
 * transform and the lens fields. Both directions share viewProjection, so projecting and picking
 * agree for the same screen size.
 */
#include "platform/model/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"

namespace quarrow {

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // Our axes have +Z forward; OpenGL's view space looks down -Z: mirror Z after the inverse.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // A point 5 units ahead ends up at z = -5. The mirror also reverses triangle winding.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 ProjectionMatrix(Projection p, float fieldOfView, float orthographicSize, float aspect,
                           float nearClip, float farClip) {
    // A zero or negative aspect falls back to a square view.
    aspect = aspect > 0.0f ? aspect : 1.0f;
    if (p == Projection::Orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 WorldToScreen(const glm::mat4& viewProjection, const glm::mat4& view,
                        const glm::vec3& world, glm::vec2 screen) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // Negating view z makes the depth positive in front of the camera.
    const float depth = -(view * glm::vec4(world, 1.0f)).z;
    // In perspective, w is near zero for points level with the camera, where the divide would blow
    // up.
    if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Y is flipped because pixels count downward: ndc y = 1 gives row 0.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, depth};
}

glm::quat LookDown(float degreesBelowHorizon) {
    // A positive turn about +X dips +Z toward -Y: 60 degrees gives forward (0, -0.87, 0.5).
    return glm::angleAxis(glm::radians(degreesBelowHorizon), glm::vec3(1, 0, 0));
}

Camera* Camera::main(Engine& engine) {
    // The tagged camera by its object's tag first: asking every component of every object
    // whether it is a camera, twice a frame, was a good share of the game's own frame time.
    for (GameObject* o : engine.FindAllWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->enabled) return c;
    for (Camera* c : engine.FindComponents<Camera>())
        if (c->enabled) return c;
    return nullptr;
}

glm::mat4 Camera::view() const {
    return ViewMatrix(transform().position(), transform().rotation());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return ProjectionMatrix(projection, fieldOfView, orthographicSize, aspect, nearClip, farClip);
}

glm::mat4 Camera::viewProjection(glm::vec2 screen) const {
    // The height is raised to at least 1 so that a zero-height window cannot divide by zero.
    return projectionMatrix(screen.x / std::max(screen.y, 1.0f)) * view();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const {
    return WorldToScreen(viewProjection(screen), view(), world, screen);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel, glm::vec2 screen) const {
    const glm::mat4 inv = glm::inverse(viewProjection(screen));
    const glm::vec2 ndc{pixel.x / screen.x * 2.0f - 1.0f, 1.0f - pixel.y / screen.y * 2.0f};
    // Unprojects the pixel at the near and far planes; the ray starts on the near one. Both need
    // the divide by w before subtracting.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

}  // namespace quarrow
