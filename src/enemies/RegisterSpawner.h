#pragma once
// On each spawner object of a level: registers the spawner with wave spawning, retrying every
// frame until the wave-spawning entity exists (the level is built before play begins).
#include "enemies/EnemySpawning.h"
#include "platform/core/Component.h"

namespace quarrow {

class RegisterSpawner : public Component {
public:
    // Height at which a spawner stands (its pit's floor lies below the level's floor).
    static constexpr float kHeight = -0.25f;

    // Created with the template; its scene object is this one.
    Spawners thisSpawner;
    // Running state, per spawner object.
    bool registered = false;
    float currentTime = 0.0f;

    void Awake() override;
    void Update() override;
};

}  // namespace quarrow
