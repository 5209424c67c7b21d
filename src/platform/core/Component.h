#pragma once
// Behaviour attached to a GameObject. Lifecycle, in this order:
//   Awake      when the component is created (for a template: after the whole template is built)
//   Start      once, at the start of the first tick after its creation, if its object is active
//   Update     every tick while its object is active in the hierarchy and it is enabled
//   OnDestroy  when its object is destroyed (at the end of the tick Destroy was called in)
// Physics callbacks run in the physics phase of a tick, before Update, for both objects of a
// contact. Routines started by a component are cancelled when it is destroyed.
#include <string_view>

#include "platform/core/Routine.h"

namespace quarrow {

class Collider;
class Engine;
class GameObject;
class Transform;

// The other side of a physics contact. Transient: valid during the callback only.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    std::string_view tag;
    std::string_view name;
};

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void Start() {}
    // The base does nothing and marks the component, so the tick loop skips it from then on.
    virtual void Update() { noUpdate_ = true; }
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(const Collision&) {}
    virtual void OnTriggerStay(const Collision&) {}
    virtual void OnTriggerExit(const Collision&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    bool isActiveAndEnabled() const;

    bool enabled = true;

    // Runs the routine now until its first wait; it resumes in later ticks' routine phase.
    void StartRoutine(Routine routine);
    void StopAllRoutines() { routines_.StopAll(); }
    std::size_t runningRoutines() const { return routines_.size(); }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool noUpdate_ = false;
    bool listedForRoutines_ = false;  // in the engine's list of components with routines
    std::int64_t createdTick_ = 0;
    RoutineRunner routines_;
};

}  // namespace quarrow
