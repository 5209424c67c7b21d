#pragma once
// A power-up that a killed enemy dropped: a networked object (so its creation and removal reach
// every peer) that floats and turns at its height and, on the host, goes away after its time
// unless a player collects it first. What collecting it does belongs to the power-up effects.
#include "net/EntityBehaviour.h"
#include "netmodel/PowerupState.h"
#include "platform/core/Engine.h"

namespace quarrow {

class PowerupDrop : public EntityBehaviour<PowerupState> {
public:
    // Scene data (data/enemies.toml, [powerups]).
    float height = -0.4f;     // world height it floats at
    float spinSpeed = 90.0f;  // degrees per second of its model
    float bobHeight = 0.08f;  // units up and down
    float bobPeriod = 1.6f;   // seconds
    ObjectRef model;          // the child that turns and bobs

    // Set by the dropping enemy on the host: seconds it lies (0: until collected).
    float despawnTime = 0.0f;

    void Start() override;
    void Update() override;

private:
    Routine Despawn();
    float age_ = 0.0f;  // seconds since it started, for the bobbing
};

}  // namespace quarrow
