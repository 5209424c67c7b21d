/*
 * Fills in box and circle colliders and registers them with the engine's Physics, which builds
 * their bodies later, at the next step or query, so fields set right after AddComponent still
 * count.
 */
#include "platform/physics/Collider.h"

#include <box2d/box2d.h>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace quarrow {

Collider& Collider::AddBox(GameObject& o, float sizeX, float sizeZ, bool trigger) {
    Collider& c = o.AddComponent<Collider>();
    c.shape = Shape::Box;
    c.halfExtents = {sizeX * 0.5f, sizeZ * 0.5f};
    c.isTrigger = trigger;
    return c;
}

Collider& Collider::AddCircle(GameObject& o, float radius, bool trigger) {
    Collider& c = o.AddComponent<Collider>();
    c.shape = Shape::Circle;
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
}

void Collider::Awake() { engine().physics().Add(*this); }

void Collider::OnDestroy() { engine().physics().Remove(*this); }

void Collider::Rebuild() {
    Physics& p = engine().physics();
    // Remove comes first because it finds the old entries by the serial that Add replaces. A
    // trigger pair still overlapping afterwards gets a new Enter without an Exit.
    p.Remove(*this);
    p.Add(*this);
}

}  // namespace quarrow
