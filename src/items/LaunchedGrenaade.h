#pragma once
// The grenade-launcher round: it blows up at its first contact, where it is.
#include "items/Explosives.h"

namespace quarrow {

class LaunchedGrenaade : public Explosives {
public:
    // Scene data (the template).
    float grenadeDamage = 100.0f;
    float grenadeRadius = 3.0f;

    void Start() override;
    void OnCollisionEnter(const Collision& other) override;
};

}  // namespace quarrow
