/*
 * Wears down a placed item's replicated health on its owner and raises the removal event on the
 * hit that empties it.
 */
#include "items/PlacedItem.h"

#include "netmodel/Events.h"

namespace quarrow {

void PlacedItem::AttachItem() {
    state().BindTransform("Transform", gameObject());
    if (isOwner()) state().SetItemHealth(initialHealth);
}

void PlacedItem::TakeDamage(float damage) {
    if (!isOwner() || !canTakeDamage) return;
    // Not clamped: two hits of 60 take 100 to 40, then -20.
    state().SetItemHealth(state().ItemHealth() - damage);
    canTakeDamage = false;
    StartRoutine(GraceWait());
    if (state().ItemHealth() > 0.0f) return;
    OnHealthUsedUp();
    DestroyObject();
}

Routine PlacedItem::GraceWait() {
    co_await Wait{gracePeriod};
    canTakeDamage = true;
}

void PlacedItem::DestroyObject() {
    RemoveItemEvent e;
    e.Item = EntityRef(&gameObject());
    e.Send(engine());
}

}  // namespace quarrow
