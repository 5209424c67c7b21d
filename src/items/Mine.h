#pragma once
// The mine: laid under the player, it arms after mineDelay (its light turns from safe to active)
// and then goes off at the first enemy that walks into its trigger. Players and other objects
// never set it off, but the blast hits them.
#include "items/Explosives.h"

namespace quarrow {

class Collider;

class Mine : public Explosives {
public:
    // Scene data (the template).
    ObjectRef mineSafeGO, mineActiveGO;
    float mineDamage = 150.0f;
    float mineDelay = 1.5f;  // seconds before it arms
    float mineRadius = 3.0f;
    Collider* mineCollider = nullptr;  // the trigger, off until armed

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const Collision& other) override;
};

}  // namespace quarrow
