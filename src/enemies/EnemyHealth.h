#pragma once
// An enemy's replicated health: damage lands on the host, every peer plays the hit and death
// reactions from the replicated value, and the host removes a dead enemy after its death clip,
// tells wave spawning and may drop a power-up.
#include <string>
#include <string_view>
#include <vector>

#include "net/EntityBehaviour.h"
#include "netmodel/EnemyState.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class Animator;
class AudioManager;
class InGameManager;

class EnemyHealth : public EntityBehaviour<EnemyState> {
public:
    static constexpr const char* kDeathClip = "ZombieDeath";
    static constexpr const char* kHitClip = "Hit";
    static constexpr float kDeathPause = 2.0f;  // seconds
    static constexpr float kHitPause = 0.3f;

    // Found on attach.
    ComponentRef<InGameManager> inGameManager;
    ComponentRef<AudioManager> audioManager;

    // Scene data (data/enemies.toml).
    float spawnHealth = 100.0f;
    bool isMegaZombie = false;
    int moneyValue = 10;  // credited to the killer by the shooter's side
    int scoreValue = 10;
    std::string bloodPool;        // read nowhere: the blood pool comes from the match manager
    float bloodPoolYPos = -1.0f;  // height of the blood pool (the floor)
    Animator* zombieAnimator = nullptr;      // read nowhere: reactions play on the bound animator
    float powerupSpawnPercentChance = 4.0f;  // regular enemies: drop when >= a draw in [0, 100)
    float powerupDespawnTime = 20.0f;        // seconds a dropped power-up lies
    std::vector<std::string> powerups;       // templates that can drop; [0] is the mega's drop

    // Running state, per enemy life.
    std::string damageSourceRef;  // source of the last TakeDamage on this peer

    void Attached() override;
    // Any peer: records the source; the host lowers the health. True when this hit kills, from
    // this peer's view of the health. A hit on an enemy already dead kills nothing.
    bool TakeDamage(float damageAmount, std::string_view damageSource);
    void SyncEnemyHealth();
    // After the death clip (bound on the template), host: removes the enemy, counts it down and
    // may drop a power-up. Once per enemy.
    void Die();
    // Host: the drop, or null when nothing drops.
    GameObject* SpawnPowerUp();

    float Health() { return state().EnemyHealth(); }
    bool IsDead() { return Health() <= 0.0f; }

private:
    void DeathReactions();
    void LeaveBloodPool();
    Animator* BoundAnimator();
    float seenHealth_ = 0.0f;  // the health whose reactions this copy last ran
    bool died_ = false;
};

}  // namespace quarrow
