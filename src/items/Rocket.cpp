/*
 * Loads the template's damage and radius into the inherited fields; a contact explodes at the
 * struck object, else here.
 */
#include "items/Rocket.h"

#include "platform/core/GameObject.h"

namespace quarrow {

void Rocket::Start() {
    damage = rocketDamage;
    radius = rocketRadius;
}

void Rocket::OnCollisionEnter(const Collision& other) {
    Explode(other.gameObject ? other.gameObject->transform().position() : transform().position());
}

}  // namespace quarrow
