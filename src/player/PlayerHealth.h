#pragma once
// Health, shield, damage, regeneration, death and respawn of a player. Enemies ("enemy"),
// friendly shots and explosions ("friend") hurt through TakeDamage on any peer; the owner's
// writes are the ones that count. A shield absorbs whole hits; an enemy hit is followed by a
// grace period; after a quiet spell the player heals in steps. At zero health the death clip
// plays on every peer, then the player is dead (hidden, parked above a living fellow player)
// until the respawn timer brings it back at a living fellow player's side, invulnerable for a
// while. In single player a rewarded advert can bring it back once at the origin.
#include <string>
#include <string_view>
#include <vector>

#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "player/ManagerLink.h"

namespace quarrow {

class Animator;
class Collider;
class PlayerCharacter;
class PlayerRef;
class PlayerScore;
class PlayerSliders;
class PlayerWeapons;

class PlayerHealth : public EntityBehaviour<PlayerState> {
public:
    // Scene data (the player template, data/player.toml). Health in hit points, times in seconds.
    PlayerRef* playerRef = nullptr;
    PlayerCharacter* playerCharacter = nullptr;
    PlayerSliders* playerSlidersScript = nullptr;
    PlayerScore* playerScore = nullptr;
    Animator* playerAnimator = nullptr;
    Collider* playerCollider = nullptr;
    ObjectRef weaponHolder;
    std::vector<ObjectRef> playerVisuals;
    ObjectRef invulnerabilityVisual;
    float sliderYOffset = 70.0f;  // canvas units the bars sit above the player's screen point
    float bloodPoolYPos = 0.02f;
    float maxShieldHealth = 50.0f;
    float initialHealth = 100.0f;
    float initialHealingDelay = 4.0f;
    float healingDelay = 0.5f;
    float healingAmount = 2.0f;
    float gracePeriod = 0.6f;
    float respawnTime = 8.0f;
    float respawnInvulnerabilityTime = 3.0f;
    int rewardAdMoney = 500;

    // Running state, per life of the object; the ceiling and the countdowns also at respawn.
    float maxHealth = 100.0f;  // raised by the health power-up until the next respawn
    float initialHealingCurrentTime = 0.0f;
    float currentHealingDelay = 0.0f;
    bool canTakeDamage = true;
    bool canPlayShieldSoundWhenInvulnerable = true;

    void Attached() override;
    void Update() override;

    // True when the hit took the health to 0 or less (a kill), from this peer's view: a copy
    // answers as if its write counted, the owner's write decides the health.
    bool TakeDamage(float damageAmount, std::string_view damageSource);
    void HealPlayer();
    // The end event of the "PlayerDeath" clip.
    void Die();
    void Respawn(bool fromRewardAd);
    void SetPlayerVisuals(bool shown);
    void AddRespawnCount();

    // The hurt sound of a costume name.
    static std::string_view HurtSound(std::string_view costumeName);

private:
    void StartGracePeriodFor(std::string_view damageSource);
    Routine GracePeriod(float waitTime);
    Routine InvulnerableHitSound();
    Routine RespawnTimer();
    void OnDeathStart();
    void OnDeathEnd();
    void SpawnBloodPool();
    void PlaySound(std::string_view name);
    std::string CostumeName() const;

    ManagerLink manager_;
};

}  // namespace quarrow
