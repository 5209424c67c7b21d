#pragma once
// The rocket: flies at a constant velocity and blows up at its first contact. The blast's damage
// is centred on the rocket; the effect shows at the object it struck.
#include "items/Explosives.h"

namespace quarrow {

class Rocket : public Explosives {
public:
    // Scene data (the template).
    float rocketDamage = 200.0f;
    float rocketRadius = 3.5f;

    void Start() override;
    void OnCollisionEnter(const Collision& other) override;
};

}  // namespace quarrow
