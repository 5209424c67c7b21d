#pragma once
// On a dropped power-up: the host, which created it, removes it when a player walks into it (the
// removal reaches every peer); the player's own peer applies the effect (PowerUps). The drop's
// look, float and despawn are the enemies' PowerupDrop.
#include "net/EntityBehaviour.h"
#include "netmodel/PowerupState.h"

namespace quarrow {

class PowerupBehaviour : public EntityBehaviour<PowerupState> {
public:
    void OnTriggerEnter(const Collision& other) override;
    // Called by the collecting player; the removal is the host's own contact.
    void PickedUp() {}
};

}  // namespace quarrow
