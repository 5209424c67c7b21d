#pragma once
// A scene object: name, tag, active flag, transform, components and (through the transform)
// children. Owned by the Engine; created with Engine::CreateObject or Engine::Instantiate and
// removed at the end of the tick in which Destroy was called.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace quarrow {

using ObjectId = std::uint64_t;

class GameObject {
public:
    GameObject(Engine& engine, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId id() const { return id_; }
    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    std::string name;
    std::string tag;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }
    // Root objects marked so are kept when a scene loads (with their children).
    bool survivesSceneLoads = false;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    // This object first, then its children depth-first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parent() const;
    void SetParent(GameObject* parent, bool keepWorld = true);
    std::vector<GameObject*> children() const;
    // A direct or deeper child by name, or null.
    GameObject* FindChild(std::string_view childName) const;

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> c);
    Engine* engine_;
    ObjectId id_;
    Transform transform_;
    bool active_ = true;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace quarrow
