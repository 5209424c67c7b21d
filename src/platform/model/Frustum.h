#pragma once
// The six planes of a view volume, for culling what the camera (or a shadow map) cannot see.
#include <glm/glm.hpp>

#include <array>

namespace quarrow {

class Frustum {
public:
    Frustum() = default;
    // From a clip-space matrix (OpenGL depth range -1..1).
    explicit Frustum(const glm::mat4& viewProjection);

    bool IntersectsSphere(const glm::vec3& centre, float radius) const;
    bool IntersectsBox(const glm::vec3& min, const glm::vec3& max) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inside where dot(plane.xyz, p) + plane.w >= 0
};

}  // namespace quarrow
