#pragma once
// A collision shape in the ground plane. Set the shape fields before the first physics step;
// call Rebuild() after changing them later.
#include <glm/glm.hpp>

#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

class b2Body;

namespace quarrow {
class Transform;
}

namespace quarrow {

class Collider : public Component {
public:
    enum class Shape { Box, Circle };

    static Collider& AddBox(GameObject& o, float sizeX, float sizeZ, bool trigger = false);
    static Collider& AddCircle(GameObject& o, float radius, bool trigger = false);

    // Scene data.
    Shape shape = Shape::Box;
    glm::vec2 halfExtents{0.5f, 0.5f};  // box: half size along local X and Z, in units
    float radius = 0.5f;                 // circle (capsules and spheres): units
    glm::vec2 offset{0.0f};              // centre relative to the object, local X and Z
    bool isTrigger = false;              // a sensor: reports overlaps, blocks nothing

    void Rebuild();

    void Awake() override;
    void OnDestroy() override;

    b2Body* body() const { return body_; }  // null before the first physics step

private:
    friend class Physics;
    friend class Rigidbody;
    std::uint32_t serial_ = 0;
    b2Body* body_ = nullptr;
    glm::vec3 lastPosition_{1e30f};
    // A static collider (no Rigidbody) is re-placed only when its own transform changes.
    glm::vec3 lastLocalPosition_{1e30f};
    glm::quat lastLocalRotation_{0, 0, 0, 0};
    const Transform* lastParent_ = nullptr;
    bool static_ = true;
    float lastYaw_ = 1e30f;
    bool lastEnabled_ = false;
};

}  // namespace quarrow
