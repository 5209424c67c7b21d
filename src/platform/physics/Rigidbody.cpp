/*
 * Holds velocity in pendingVelocity_ until the collider's body exists, then works on the body
 * directly; CreateBody starts a new body from the pending value.
 */
#include "platform/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace quarrow {

Collider* Rigidbody::collider() const { return gameObject().GetComponent<Collider>(); }

glm::vec3 Rigidbody::velocity() const {
    const Collider* c = collider();
    if (!c || !c->body()) return pendingVelocity_;
    const b2Vec2 v = c->body()->GetLinearVelocity();
    return {v.x, 0.0f, v.y};
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    pendingVelocity_ = {v.x, 0.0f, v.z};
    if (Collider* c = collider(); c && c->body()) {
        c->body()->SetLinearVelocity({v.x, v.z});
        c->body()->SetAwake(true);
    }
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    Collider* c = collider();
    if (!c || !c->body()) {
        // Without a body the impulse becomes a change of velocity: 6 on a mass of 2 adds 3. The
        // floor avoids dividing by a zero mass.
        pendingVelocity_ += impulse / std::max(mass, 1e-3f);
        return;
    }
    c->body()->ApplyLinearImpulseToCenter({impulse.x, impulse.z}, true);
}

}  // namespace quarrow
