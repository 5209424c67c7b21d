/*
 * Computes world values on demand by walking up the parents, with nothing cached, and the world
 * setters convert back into the parent's space. Parent and child hold raw pointers to each other,
 * so SetParent and the destructor change both sides together.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace quarrow {

Transform::~Transform() {
    SetParent(nullptr, false);
    // The children become roots and keep their local values, so their world placement can change.
    for (Transform* c : children_) c->parent_ = nullptr;
}

glm::mat4 Transform::localMatrix() const {
    // Read from right to left for a point: scale, then rotate, then translate.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorld() const {
    return parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition, 1.0f))
                   : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition =
        parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

float Transform::yaw() const {
    const glm::vec3 f = forward();
    // With x first the angle runs from +Z towards +X, so facing -X gives -90, which becomes 270.
    float deg = glm::degrees(std::atan2(f.x, f.z));
    if (deg < 0.0f) deg += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    return deg >= 360.0f ? 0.0f : deg;
}

void Transform::SetYaw(float degrees) { SetRotation(YawRotation(degrees)); }

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Read before the links change, as both depend on the old parent. Scale is not carried over.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
}

glm::quat YawRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

}  // namespace quarrow
