#pragma once
// The hand grenade (and the bonus grenades): a fuse drawn on start; it blows up where it lies
// when the fuse runs out, and a throw never rises above maxY.
#include <glm/glm.hpp>

#include "items/Explosives.h"

namespace quarrow {

class Rigidbody;

class Grenade : public Explosives {
public:
    // Scene data (the template).
    float grenadeDamage = 100.0f;
    glm::vec2 grenadeDelayRange{1.5f, 2.0f};  // fuse, seconds: uniform in [min, max]
    float grenadeRadius = 3.0f;
    float maxY = 1.5f;

    // Running state.
    Rigidbody* rb = nullptr;

    void Start() override;
    void Update() override;
};

}  // namespace quarrow
