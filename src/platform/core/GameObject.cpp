/*
 * Ties objects and components to their Engine and to the Transform tree that holds the hierarchy.
 * Parents, children and activity are worked out from that tree on each call. Attaching a
 * component, starting a routine or activating an object also notifies the engine, whose lists
 * decide what a tick visits.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace quarrow {

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}
void Component::StartRoutine(Routine routine) {
    routines_.Start(std::move(routine));
    // Listed once: TickRoutines clears the flag when it drops a component without routines, so a
    // later start lists it again.
    if (!listedForRoutines_ && !routines_.empty()) engine().ListRoutines(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled && !owner_->destroyed() && owner_->activeInHierarchy();
}

GameObject::GameObject(Engine& engine, ObjectId id, std::string name)
    : name(std::move(name)), engine_(&engine), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Created between ticks: starts in the next tick; created during one: in the one after.
    c->createdTick_ = engine_->time().frameCount - (engine_->inTick_ ? 0 : 1);
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Comes last because Awake may run inside this call and needs the owner and the list entry in
    // place.
    engine_->OnComponentAdded(ref);
}

void GameObject::SetActive(bool active) {
    // Makes the next StartNewComponents look at dormant components again, those on children
    // included.
    if (active && !active_) engine_->activationChanged_ = true;
    active_ = active;
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::SetParent(GameObject* p, bool keepWorld) {
    transform_.SetParent(p ? &p->transform() : nullptr, keepWorld);
}

// Returns a copy, so FlushDestroyed can unparent children while looping over it.
std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    for (Transform* t : transform_.children()) out.push_back(&t->gameObject());
    return out;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    // Depth first: a match below the first child wins over the second child itself.
    for (Transform* t : transform_.children()) {
        if (t->gameObject().name == childName) return &t->gameObject();
        if (GameObject* deeper = t->gameObject().FindChild(childName)) return deeper;
    }
    return nullptr;
}

}  // namespace quarrow
