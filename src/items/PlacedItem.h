#pragma once
// What a barricade and a sentry gun share: a networked item with the replicated ItemState,
// created and destroyed by the host, whose health enemies wear down on the host only, one hit
// per grace period whatever the number of attackers. When the health is used up the item
// announces its removal (RemoveItemEvent) and the host forgets and destroys it.
#include "net/EntityBehaviour.h"
#include "netmodel/ItemState.h"

namespace quarrow {

class PlacedItem : public EntityBehaviour<ItemState> {
public:
    // Scene data (the item's template, data/items.toml).
    float initialHealth = 100.0f;
    float gracePeriod = 1.0f;  // seconds after a hit in which further hits are ignored

    // Running state, per item (host).
    bool canTakeDamage = true;

    // Enemies call this on any peer; it acts on the host (the item's owner) only.
    void TakeDamage(float damage);
    // Raises RemoveItemEvent for this item, to every peer.
    void DestroyObject();

protected:
    // Binds the transform and sets the starting health (on the owner).
    void AttachItem();
    // The health has just been used up by a hit, before the removal is raised.
    virtual void OnHealthUsedUp() {}

private:
    Routine GraceWait();
};

}  // namespace quarrow
