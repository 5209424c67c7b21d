#pragma once
// Makes the Collider on the same object move: dynamic (pushed by contacts and impulses) or
// kinematic (moved by its transform, pushes dynamic bodies, is not pushed).
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace quarrow {

class Collider;

class Rigidbody : public Component {
public:
    enum class Type { Dynamic, Kinematic };

    // Scene data (read when the body is built).
    Type type = Type::Dynamic;
    float mass = 1.0f;            // kg-like units; Box2D density is derived from it
    float linearDamping = 0.0f;  // 1/s

    glm::vec3 velocity() const;  // units/s in X and Z
    void SetVelocity(const glm::vec3& v);
    void AddImpulse(const glm::vec3& impulse);

private:
    friend class Physics;
    Collider* collider() const;
    glm::vec3 pendingVelocity_{0.0f};
};

}  // namespace quarrow
