#include "items/Grenade.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"

namespace quarrow {

void Grenade::Start() {
    damage = grenadeDamage;
    countdown = Random::Range(grenadeDelayRange.x, grenadeDelayRange.y);
    radius = grenadeRadius;
    RandomTurn();
    rb = gameObject().GetComponent<Rigidbody>();
}

void Grenade::Update() {
    countdown -= engine().time().deltaTime;
    if (countdown <= 0.0f && !hasExploded) {
        Explode(transform().position());
        return;
    }
    // The ground plane carries no height: holding the throw under maxY is holding Y there.
    glm::vec3 p = transform().position();
    if (p.y >= maxY) {
        p.y = maxY;
        transform().SetPosition(p);
    }
}

}  // namespace quarrow
