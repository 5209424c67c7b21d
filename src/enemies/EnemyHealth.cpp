#include "enemies/EnemyHealth.h"

#include <string>

#include "audio/AudioManager.h"
#include "enemies/EnemyMovement.h"
#include "enemies/EnemySpawning.h"
#include "enemies/HitFlash.h"
#include "enemies/NetworkedObject.h"
#include "enemies/PowerupDrop.h"
#include "enemies/RoundTally.h"
#include "match/InGameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Random.h"

namespace quarrow {

void EnemyHealth::Attached() {
    // Every enemy comes into being here on every peer: spawned on the host, arrived elsewhere.
    RoundTally::Of(engine()).CountEnemy();
    if (isOwner()) state().SetEnemyHealth(spawnHealth);
    // A copy that arrives from the host starts at the health it was sent: that is no hit.
    seenHealth_ = Health();
    state().Subscribe("EnemyHealth", [this] { SyncEnemyHealth(); });
    GameObject* managerObject = engine().FindWithTag("InGameManager");
    inGameManager = managerObject ? managerObject->GetComponent<InGameManager>()
                                  : engine().FindComponent<InGameManager>();
    audioManager = engine().FindComponent<AudioManager>();
}

bool EnemyHealth::TakeDamage(float damageAmount, std::string_view damageSource) {
    damageSourceRef = std::string(damageSource);
    const float h = Health();
    // Shots into a body that is already falling neither hurt it nor count as kills.
    if (h <= 0.0f) return false;
    if (isOwner()) state().SetEnemyHealth(h - damageAmount);
    return h - damageAmount <= 0.0f;
}

Animator* EnemyHealth::BoundAnimator() {
    return gameObject().GetComponent<Animator>();
}

void EnemyHealth::SyncEnemyHealth() {
    const float h = Health();
    const bool wasAlive = seenHealth_ > 0.0f;
    const bool hit = h < seenHealth_;
    seenHealth_ = h;
    if (!hit) return;
    if (auto* flash = gameObject().GetComponent<HitFlash>()) flash->Flash();
    if (h <= 0.0f) {
        if (wasAlive) DeathReactions();
        return;
    }
    if (isMegaZombie || damageSourceRef == "Pistol" || damageSourceRef == "SMG" ||
        damageSourceRef == "Sentry Gun")
        return;
    if (Animator* a = BoundAnimator()) a->Play(kHitClip);
    if (auto* movement = gameObject().GetComponent<EnemyMovement>())
        movement->stopMovement(kHitPause);
}

void EnemyHealth::DeathReactions() {
    if (audioManager) audioManager->PlaySound("Zombie" + std::to_string(Random::Range(0, 4)));
    if (inGameManager && inGameManager->bloodTurnedOn) LeaveBloodPool();
    if (Animator* a = BoundAnimator()) a->Play(kDeathClip);
    if (auto* movement = gameObject().GetComponent<EnemyMovement>())
        movement->stopMovement(kDeathPause);
}

void EnemyHealth::LeaveBloodPool() {
    const glm::vec3 at = transform().position();
    GameObject* pool = engine().Instantiate(inGameManager->bloodPool, {at.x, bloodPoolYPos, at.z});
    if (!pool) return;
    pool->SetActive(true);
    // A pool lies flat on the floor: its random turn is about the vertical axis.
    const float degrees = float(Random::Range(0, 360));
    pool->transform().SetRotation(pool->transform().rotation() * YawRotation(degrees));
}

void EnemyHealth::Die() {
    if (!isOwner() || died_ || !IsDead()) return;
    died_ = true;
    if (EnemySpawning* spawning = EnemySpawning::Find(engine())) spawning->EnemyDied();
    SpawnPowerUp();
    // Last: outside a frame the object goes at once, and this component with it.
    DestroyNetworked(gameObject());
}

GameObject* EnemyHealth::SpawnPowerUp() {
    if (!isOwner()) return nullptr;
    const int a = Random::Range(0, 100);
    const int b = Random::Range(0, int(powerups.size()));
    if (powerups.empty()) return nullptr;
    std::string drop;
    if (isMegaZombie)
        drop = powerups.front();
    else if (powerupSpawnPercentChance >= float(a))
        drop = powerups[std::size_t(b)];
    else
        return nullptr;
    GameObject* o = CreateNetworked(engine(), drop, transform().position());
    if (!o) return nullptr;
    if (auto* d = o->GetComponent<PowerupDrop>()) d->despawnTime = powerupDespawnTime;
    return o;
}

}  // namespace quarrow
