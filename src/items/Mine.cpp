/*
 * Counts down an arming delay, then enables the trigger through which an enemy sets off the shared
 * blast.
 */
#include "items/Mine.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace quarrow {
namespace {
void Show(const ObjectRef& ref, bool shown) {
    if (GameObject* o = ref.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}
}  // namespace

void Mine::Start() {
    damage = mineDamage;
    radius = mineRadius;
    countdown = mineDelay;
    if (mineCollider) mineCollider->enabled = false;
}

void Mine::Update() {
    // The lights show the state before this frame's step.
    Show(mineSafeGO, countdown > 0.0f);
    Show(mineActiveGO, countdown <= 0.0f);
    countdown -= engine().time().deltaTime;
    if (countdown <= 0.0f && mineCollider && !mineCollider->enabled) mineCollider->enabled = true;
}

void Mine::OnTriggerEnter(const Collision& other) {
    if (other.tag != "Enemy" || !other.gameObject) return;
    // Only the effect appears at the enemy: Explode measures damage and pushes from the mine's own
    // position.
    Explode(other.gameObject->transform().position());
}

}  // namespace quarrow
