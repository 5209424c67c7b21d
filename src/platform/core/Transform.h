#pragma once
// Position, rotation and scale of a scene object relative to its parent. World axes: X right,
// Y up, Z forward; a yaw of +90 degrees turns forward (+Z) to right (+X).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace quarrow {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& gameObject() const { return *owner_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    // Heading in degrees about Y, in [0, 360).
    float yaw() const;
    void SetYaw(float degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::mat4 localToWorld() const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // keepWorld: the object stays where it is in the world (its local values change).
    void SetParent(Transform* parent, bool keepWorld = true);

private:
    friend class Engine;
    // For an object going with its whole subtree: forget the links without updating the others.
    void ReleaseLinks() {
        parent_ = nullptr;
        children_.clear();
    }
    glm::mat4 localMatrix() const;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

glm::quat YawRotation(float degrees);

}  // namespace quarrow
