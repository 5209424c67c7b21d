/*
 * Copies the template's values into the shared blast state and, having no fuse, explodes on
 * contact.
 */
#include "items/LaunchedGrenaade.h"

#include "platform/core/GameObject.h"

namespace quarrow {

void LaunchedGrenaade::Start() {
    damage = grenadeDamage;
    radius = grenadeRadius;
    RandomTurn();
}

void LaunchedGrenaade::OnCollisionEnter(const Collision&) {
    Explode(transform().position());
}

}  // namespace quarrow
