#pragma once
// Base of networked components: a component bound to one state type. The entity's state, its
// ownership and the attach/detach callbacks:
//
//   class EnemyHealth : public EntityBehaviour<EnemyState> {
//       void Attached() override { state().Subscribe("EnemyHealth", [this] { Sync(); }); }
//   };
//
// Attached() runs on every peer when the entity comes into existence there (on its creator
// right at creation); Detached() when it leaves the session or is destroyed. On other copies the
// state already holds the owner's values in Attached(); callbacks subscribed there then run once
// for what arrived: each value that differs from zero, or, on a peer that joined later, every
// value (its displays need them all). Ownership is known from Attached() on, not in Awake().
#include <cassert>

#include "net/NetEntity.h"
#include "platform/core/Component.h"

namespace quarrow {

class EntityBehaviourBase : public Component {
public:
    virtual void Attached() {}
    virtual void Detached() {}

    // True on the entity's owner, and for local objects (which are their own owners).
    bool isOwner() { return entity().isOwner(); }
    bool isAttached() { return entity().isAttached(); }
    // The entity of this object (a local one is made when the session did not create it).
    NetEntity& entity();
    virtual const StateType& stateType() const = 0;

protected:
    State& baseState();
};

template <typename TState>
class EntityBehaviour : public EntityBehaviourBase {
public:
    TState& state() { return static_cast<TState&>(baseState()); }
    const StateType& stateType() const override { return TState::Type(); }
};

}  // namespace quarrow
