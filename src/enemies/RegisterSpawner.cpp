/*
 * Awake completes the spawner's record from its object and fixes its height; Update hands that
 * record to wave spawning once.
 */
#include "enemies/RegisterSpawner.h"

#include "platform/core/Engine.h"

namespace quarrow {

void RegisterSpawner::Awake() {
    thisSpawner.spawnPoint = &gameObject();
    // A name given in the template wins over the object's.
    if (thisSpawner.name.empty()) thisSpawner.name = gameObject().name;
    glm::vec3 p = transform().position();
    p.y = kHeight;
    transform().SetPosition(p);
}

void RegisterSpawner::Update() {
    if (registered) return;
    currentTime += 1.0f;
    if (currentTime <= 0.2f) return;
    if (EnemySpawning* spawning = EnemySpawning::Find(engine())) {
        spawning->AddSpawner(thisSpawner);
        // Set only after AddSpawner, so a failed lookup is tried again.
        registered = true;
    }
    currentTime = 0.0f;
}

}  // namespace quarrow
