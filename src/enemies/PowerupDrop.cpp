/*
 * Start sets the drop's height and, on the owner, its despawn timer; Update then spins and bobs
 * the child model, leaving the object's own position alone.
 */
#include "enemies/PowerupDrop.h"

#include <cmath>

#include "enemies/NetworkedObject.h"

namespace quarrow {

void PowerupDrop::Start() {
    glm::vec3 p = transform().position();
    p.y = height;
    transform().SetPosition(p);
    if (isOwner() && despawnTime > 0.0f) StartRoutine(Despawn());
}

Routine PowerupDrop::Despawn() {
    co_await Wait(despawnTime);
    DestroyNetworked(gameObject());
}

void PowerupDrop::Update() {
    GameObject* m = model.get();
    if (!m) return;
    age_ += engine().time().deltaTime;
    Transform& t = m->transform();
    t.localRotation = YawRotation(std::fmod(age_ * spinSpeed, 360.0f));
    // With a period of 1.6, age 0.4 is a quarter cycle, the top of the bob; a zero period keeps
    // the model level.
    const float phase = bobPeriod > 0.0f ? age_ / bobPeriod * 6.2831853f : 0.0f;
    t.localPosition.y = bobHeight * std::sin(phase);
}

}  // namespace quarrow
