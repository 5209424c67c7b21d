#include "player/LaserPointer.h"

#include "platform/core/Engine.h"
#include "platform/model/WorldMarkers.h"
#include "platform/physics/Physics.h"

namespace quarrow {
namespace {
// The player that carries the line: its own body never stops the ray.
const GameObject* Carrier(const GameObject& o) {
    const GameObject* top = &o;
    while (top->parent()) top = top->parent();
    return top;
}
}  // namespace

void LaserPointer::Start() {
    lr = gameObject().GetComponent<LineRenderer>();
}

void LaserPointer::Update() {
    if (!lr) return;
    const glm::vec3 from = transform().position();
    const glm::vec3 forward = transform().forward();
    QueryFilter filter;
    filter.ignore = Carrier(gameObject());
    const auto hit = engine().physics().Raycast(from, forward, kNoHitLength, filter);
    // With nothing in the way the line ends at the direction scaled, taken as a point.
    const glm::vec3 to = hit ? hit->point : forward * kNoHitLength;
    lr->positions = {from, to};
}

}  // namespace quarrow
