#pragma once
// One world: its objects, scenes, templates, time, physics, settings store and the services that
// other layers provide (network session, renderer, audio, input). Several Engines can live in one
// process (tests run a host and clients side by side).
//
// One tick, in order:
//   1. Phase::Input hooks           4. physics step, then contact callbacks
//   2. Phase::NetReceive hooks      5. Update of every active component
//   3. Start of components created  6. routines resume; Phase::LateUpdate hooks
//      in earlier ticks             7. deferred destruction (OnDestroy), then a requested scene
//      load
//                                   8. Phase::NetSend hooks; time advances
// Rendering is not part of the tick; it happens after each tick in a window.
//
// Holding other components. An object and its components go together, at the end of the tick
// Destroy was called in (a parent takes its children in the same batch); a component is never
// removed from a live object. So a raw pointer to a component is allowed only where the pointee
// cannot go first:
//   - a component on the holder's own object (it lives exactly as long as the holder);
//   - a component on an ancestor of the holder's object, or elsewhere in the one hierarchy a
//     template built, when nothing destroys a part of that hierarchy on its own;
//   - an engine service (Provide/Get): it outlives every object.
// Any other component - on another object, an entity, a level object, something that survives
// or is made by a scene load - is held as a ComponentRef<T> (platform/core/ComponentRef.h) or an
// ObjectRef, which read as null once their object is destroyed, and is checked at every use.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace quarrow {

class Physics;
class SettingsStore;

enum class Phase { Input, NetReceive, LateUpdate, NetSend, Count };

using SceneBuilder = std::function<void(Engine&)>;
// Configures a freshly created object (components, children, values from data).
using TemplateBuilder = std::function<void(GameObject&)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- ticks
    void Step(int ticks = 1);
    const Time& time() const { return time_; }
    Time& mutableTime() { return time_; }
    using HookId = int;
    HookId AddHook(Phase phase, std::function<void()> fn);
    void RemoveHook(HookId id);

    // --- objects
    GameObject& CreateObject(std::string name);
    // Builds an object from a registered template; null (and a logged error) for an unknown name.
    GameObject* Instantiate(std::string_view templateName, const glm::vec3& position = {},
                            const glm::quat& rotation = {1, 0, 0, 0});
    // Marks the object and its children; they go at the end of this tick.
    void Destroy(GameObject& object);
    GameObject* Find(ObjectId id) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    GameObject* FindByName(std::string_view name) const;
    template <typename T>
    T* FindComponent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;
    // Every live object, in creation order (destroyed ones excluded).
    std::vector<GameObject*> objects() const;
    // The same objects handed to fn one by one, without copying the list (a level holds
    // thousands): fn must not create or destroy objects.
    template <typename F>
    void ForEachObject(F&& fn) const {
        for (const auto& o : objects_)
            if (!o->destroyed()) fn(*o);
    }
    std::size_t objectCount() const { return objects_.size(); }

    // --- templates
    // One builder per name: a second one of a name is a programmer error (the first would
    // silently win), logged and thrown as std::logic_error; the first stays.
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    bool HasTemplate(std::string_view name) const;

    // --- scenes
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    // Loads at the end of the current tick (or at once between ticks).
    void LoadScene(int index);
    void LoadScene(std::string_view name);
    void ReloadScene() { LoadScene(activeScene_); }
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    int SceneIndex(std::string_view name) const;  // -1 when unknown
    // Called after a scene has been built, with its index.
    void OnSceneLoaded(std::function<void(int)> fn) { sceneLoaded_.push_back(std::move(fn)); }

    // --- subsystems
    Physics& physics() { return *physics_; }
    SettingsStore& settings() { return *settings_; }
    const SettingsStore& settings() const { return *settings_; }
    void SetSettings(std::unique_ptr<SettingsStore> store);

    // Services other layers attach to this world (owned by the engine, destroyed in reverse).
    template <typename T>
    T& Provide(std::unique_ptr<T> service);
    template <typename T>
    T* Get() const;

private:
    friend class GameObject;
    friend class Component;
    void OnComponentAdded(Component& c);
    void ListRoutines(Component& c);
    void AwakeAwaiting();
    void RunHooks(Phase phase);
    void StartNewComponents();
    void UpdateComponents();
    void TickRoutines();
    void FlushDestroyed();
    void DestroyNow(GameObject& object);
    void PerformSceneLoad();

    Time time_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<ObjectId, GameObject*> byId_;
    ObjectId nextId_ = 1;
    int building_ = 0;  // > 0 while a template builder runs: Awake waits for the whole object
    std::vector<ObjectId> awaitingAwake_;
    std::vector<Component*> toStart_;
    std::vector<Component*> dormant_;  // not started: their object is inactive
    // What the tick visits instead of every object: the started components that may have an
    // Update (one whose Update turns out to be the base's leaves at once), and the components
    // with routines. Both in the order of a walk over every object (creation order, then the
    // order of the object's components), which is the order the game's updates depend on.
    std::vector<Component*> updating_;
    std::vector<Component*> routining_;
    std::size_t routineCursor_ = 0;  // the entry TickRoutines is at, moved past insertions
    bool tickingRoutines_ = false;
    bool activationChanged_ = false;
    bool destroyPending_ = false;

    struct Hook {
        HookId id;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_[int(Phase::Count)];
    HookId nextHook_ = 1;

    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool inTick_ = false;
    std::vector<std::function<void(int)>> sceneLoaded_;

    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Physics> physics_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
};

template <typename T>
T* Engine::FindComponent(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindComponents(bool includeInactive) const {
    // Whether each concrete component type is a T, learnt once per type: a level holds thousands
    // of components, and a dynamic_cast that fails walks the type's bases comparing names.
    thread_local std::unordered_map<const std::type_info*, bool> isT;
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (const auto& c : o->components()) {
            const std::type_info* type = &typeid(*c);
            auto it = isT.find(type);
            if (it == isT.end()) it = isT.emplace(type, dynamic_cast<T*>(c.get()) != nullptr).first;
            if (it->second) out.push_back(dynamic_cast<T*>(c.get()));
        }
    }
    return out;
}

template <typename T>
T& Engine::Provide(std::unique_ptr<T> service) {
    T& ref = *service;
    std::shared_ptr<void> held(std::move(service));
    for (auto& [type, ptr] : services_)
        if (type == std::type_index(typeid(T))) {
            ptr = std::move(held);
            return ref;
        }
    services_.emplace_back(std::type_index(typeid(T)), std::move(held));
    return ref;
}

template <typename T>
T* Engine::Get() const {
    for (const auto& [type, ptr] : services_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
    return nullptr;
}

// A reference to an object that resolves to null once the object is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* o) : engine_(o ? &o->engine() : nullptr), id_(o ? o->id() : 0) {}
    GameObject* get() const {
        GameObject* o = engine_ ? engine_->Find(id_) : nullptr;
        return o && !o->destroyed() ? o : nullptr;
    }
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_ && engine_ == o.engine_; }

private:
    Engine* engine_ = nullptr;
    ObjectId id_ = 0;
};

}  // namespace quarrow
