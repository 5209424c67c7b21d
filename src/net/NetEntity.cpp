/*
 * Binds the behaviours of one scene object to a single NetEntity and its state, and runs their
 * Attached() and Detached() calls. Whichever behaviour asks first adds the component with its own
 * state type, and later ones find that same component. On destruction the session takes over if
 * there is one; otherwise Detached() runs directly.
 */
#include "net/NetEntity.h"

#include "net/EntityBehaviour.h"
#include "net/NetSession.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace quarrow {

NetEntity::NetEntity(const StateType& type) : state_(type.Create()) {}

NetEntity::~NetEntity() = default;

std::string NetEntity::Describe() const {
    const std::string& name = templateName_.empty() ? gameObject().name : templateName_;
    return name + " " + id_.ToString();
}

NetEntity* NetEntity::AttachLocal(GameObject& object) {
    auto behaviours = object.GetComponents<EntityBehaviourBase>();
    if (behaviours.empty()) {
        Log::Errorf("\"{}\" has no entity behaviour to attach", object.name);
        return nullptr;
    }
    NetEntity& e = behaviours.front()->entity();
    // entity() sets the clock only when it adds the component itself, so it is set here too,
    // before Attached() can use the state.
    StateAccess::SetClock(e.state(), &object.engine().time());
    RunAttached(e);
    return &e;
}

void NetEntity::OnDestroy() {
    if (session_)
        session_->OnEntityObjectDestroyed(*this);
    else
        RunDetached(*this);
}

void RunAttached(NetEntity& entity) {
    if (entity.attachedCalled_) return;
    // Set before the loop, so an Attached() that leads back here doesn't start a second round.
    entity.attachedCalled_ = true;
    for (EntityBehaviourBase* b : entity.gameObject().GetComponents<EntityBehaviourBase>())
        b->Attached();
}

void RunDetached(NetEntity& entity) {
    // An entity that never got Attached() gets no Detached() either.
    if (!entity.attachedCalled_ || entity.detaching_) return;
    entity.detaching_ = true;
    for (EntityBehaviourBase* b : entity.gameObject().GetComponents<EntityBehaviourBase>())
        b->Detached();
}

NetEntity& EntityBehaviourBase::entity() {
    if (NetEntity* e = gameObject().GetComponent<NetEntity>()) return *e;
    NetEntity& e = gameObject().AddComponent<NetEntity>(stateType());
    StateAccess::SetClock(e.state(), &engine().time());
    return e;
}

State& EntityBehaviourBase::baseState() {
    State& s = entity().state();
    // Types are compared by address: two equal descriptions in separate objects would not match.
    assert(&s.type() == &stateType() && "entity behaviours of one object must share a state type");
    return s;
}

}  // namespace quarrow
