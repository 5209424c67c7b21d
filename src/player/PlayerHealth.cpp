/*
 * Carries a player from hit to death to respawn. Sounds and visuals happen on whichever copy runs
 * the code, but health, shield and the death flags are written by the owner alone. TakeDamage
 * lowers health; Update on the owner sees zero and starts the death; the state's callbacks run
 * OnDeathStart and OnDeathEnd; RespawnTimer then calls Respawn. canTakeDamage links these steps: a
 * hit or a respawn clears it and GracePeriod sets it again.
 */
#include "player/PlayerHealth.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "match/InGameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/model/WorldMarkers.h"
#include "platform/physics/Collider.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerSliders.h"
#include "player/PlayerWeapons.h"
#include "progression/StatWrites.h"

namespace quarrow {
namespace {
void SetShown(const ObjectRef& ref, bool shown) {
    if (GameObject* o = ref.get()) o->SetActive(shown);
}
bool Shown(const ObjectRef& ref) {
    GameObject* o = ref.get();
    return o && o->activeSelf();
}
}  // namespace

std::string_view PlayerHealth::HurtSound(std::string_view costumeName) {
    if (costumeName == "Kraty" || costumeName == "Doctor" || costumeName == "Golden Kraty")
        return "GruntFemale";
    if (costumeName == "Rokrat") return "GruntRokrat";
    return "GruntMale";
}

void PlayerHealth::Attached() {
    maxHealth = initialHealth;
    PlayerState& s = state();
    if (isOwner()) {
        s.SetPlayerHealth(initialHealth);
        s.SetShieldHealth(0.0f);
        s.SetIsDead(false);
    }
    if (playerAnimator) s.BindAnimator(*playerAnimator);
    s.OnStartDeath = [this] { OnDeathStart(); };
    s.OnFinishedDeathAnim = [this] { OnDeathEnd(); };
}

// ---------------------------------------------------------------- damage

bool PlayerHealth::TakeDamage(float damageAmount, std::string_view damageSource) {
    PlayerState& s = state();
    if (s.PlayerHealth() <= 0.0f) return false;
    // Both timers restart even if the hit is refused below, so being hit during a grace period
    // also delays healing.
    initialHealingCurrentTime = initialHealingDelay;
    currentHealingDelay = healingDelay;
    bool killed = false;
    if (canTakeDamage || damageSource == "friend") {
        if (s.ShieldHealth() > 0.0f) {
            // The shield takes the whole hit, however big; nothing reaches health.
            PlaySound("Shield");
            const float left = s.ShieldHealth() - damageAmount;  // this copy's view, owner or not
            if (isOwner()) s.SetShieldHealth(left);
            if (left <= 0.0f) PlaySound("ShieldBreak");
            canTakeDamage = false;
            StartGracePeriodFor(damageSource);
        } else {
            PlaySound(HurtSound(CostumeName()));
            // Only the owner's write counts; other copies keep theirs until it arrives, but
            // answer from their own view, so the shooter's peer can credit the kill.
            const float left = s.PlayerHealth() - damageAmount;
            if (isOwner()) s.SetPlayerHealth(left);
            canTakeDamage = false;
            killed = left <= 0.0f;
            // By the health this copy holds: a copy whose predicted kill the owner does not
            // confirm still comes out of its grace.
            if (s.PlayerHealth() > 0.0f) StartGracePeriodFor(damageSource);
        }
    } else if (Shown(invulnerabilityVisual) && canPlayShieldSoundWhenInvulnerable) {
        StartRoutine(InvulnerableHitSound());
    }
    // The owner stored the raw difference: a shield of 10 hit for 50 becomes -40 and is set back
    // to 0 here.
    if (s.ShieldHealth() < 0.0f && isOwner()) s.SetShieldHealth(0.0f);
    return killed;
}

// Only these two sources start a routine that sets canTakeDamage again. The routine receives a
// plain number, so the text behind damageSource need not outlive the call.
void PlayerHealth::StartGracePeriodFor(std::string_view damageSource) {
    if (damageSource == "enemy") StartRoutine(GracePeriod(gracePeriod));
    if (damageSource == "friend") StartRoutine(GracePeriod(0.0f));
}

Routine PlayerHealth::GracePeriod(float waitTime) {
    co_await Wait{waitTime};
    SetShown(invulnerabilityVisual, false);
    canTakeDamage = true;
}

Routine PlayerHealth::InvulnerableHitSound() {
    PlaySound("Shield");
    // Mutes further hits for gracePeriod, so rapid fire on a protected player does not stack the
    // sound.
    canPlayShieldSoundWhenInvulnerable = false;
    co_await Wait{gracePeriod};
    canPlayShieldSoundWhenInvulnerable = true;
}

// ---------------------------------------------------------------- regeneration and death

void PlayerHealth::Update() {
    PlayerState& s = state();
    const float step = Time::kFixedStep;  // the network's fixed step, once per frame
    // Two timers run in turn: after a hit the first must drop below zero, then the second gives
    // one heal per healingDelay. The first stays below zero, so healing repeats until the next hit
    // resets it.
    if (s.PlayerHealth() < maxHealth) initialHealingCurrentTime -= step;
    if (initialHealingCurrentTime < 0.0f) {
        currentHealingDelay -= step;
        if (currentHealingDelay < 0.0f) {
            HealPlayer();
            currentHealingDelay = healingDelay;
        }
    }
    // IsDying keeps later frames from starting the death again while health is still zero.
    if (s.PlayerHealth() <= 0.0f && !s.IsDying() && isOwner()) {
        s.StartDeath();
        s.SetIsDying(true);
    }
}

// The statistic counts whole points, so 2.5 adds 2, while health gets the full amount up to the
// cap: 98 + 5 with a maximum of 100 gives 100.
void PlayerHealth::HealPlayer() {
    PlayerState& s = state();
    // Counted on every peer for every player, as the statistics are kept.
    AddStat(engine().settings(), "regenHealth", std::int64_t(std::trunc(healingAmount)));
    if (isOwner()) s.SetPlayerHealth(std::min(s.PlayerHealth() + healingAmount, maxHealth));
}

void PlayerHealth::OnDeathStart() {
    SetShown(weaponHolder, false);
    if (playerCollider) playerCollider->enabled = false;
    if (playerAnimator) playerAnimator->Restart("PlayerDeath");
    SpawnBloodPool();
}

void PlayerHealth::SpawnBloodPool() {
    InGameManager* manager = manager_.Get(engine());
    if (!manager || manager->bloodPool.empty()) return;
    const glm::vec3 at = transform().position();
    GameObject* pool =
        engine().Instantiate(manager->bloodPool, {at.x, bloodPoolYPos, at.z},
                             YawRotation(Random::Range(0.0f, 360.0f)));  // flat: its spin
    if (pool) pool->SetActive(true);
}

// Only the owner's call ends the death; the other copies wait for OnFinishedDeathAnim.
void PlayerHealth::Die() {
    if (isOwner()) state().FinishedDeathAnim();
}

void PlayerHealth::OnDeathEnd() {
    SetPlayerVisuals(false);
    PlayerState& s = state();
    if (isOwner()) {
        // Health is refilled in the same step that clears IsDying; left at zero, it would make
        // Update start another death.
        s.SetIsDying(false);
        s.SetIsDead(true);
        s.SetDeaths(s.Deaths() + 1);
        s.SetPlayerHealth(initialHealth);
    }
    // Runs outside the owner check, so this peer's statistic counts remote players' deaths too,
    // unlike Deaths.
    AddStat(engine().settings(), "totalDeaths", 1);
    StartRoutine(RespawnTimer());
}

Routine PlayerHealth::RespawnTimer() {
    co_await Wait{respawnTime};
    // Looked up after the wait, since the match may have changed in the meantime: an ad respawn or
    // an empty alive list cancels this one.
    InGameManager* manager = manager_.Get(engine());
    if (manager && manager->respawnedFromAd) {
        Log::Info("respawn timer called after respawnedFromAd");
    } else if (!manager || manager->alivePlayers.empty()) {
        Log::Info("All players dead, no respawn");
    } else {
        Respawn(false);
        Log::Info(gameObject().name + " respawned");
    }
}

// ---------------------------------------------------------------- respawn

void PlayerHealth::Respawn(bool fromRewardAd) {
    PlayerState& s = state();
    if (isOwner()) {
        s.SetIsDead(false);
        s.SetPlayerHealth(initialHealth);
    }
    SetShown(weaponHolder, true);
    if (playerCollider) playerCollider->enabled = true;
    SetPlayerVisuals(true);
    InGameManager* manager = manager_.Get(engine());
    if (manager) manager->AddPlayer(gameObject());
    if (fromRewardAd) {
        transform().SetPosition(glm::vec3(0.0f));
        if (isOwner()) s.SetMoney(rewardAdMoney);
    } else if (manager) {
        // Every pick moves the player and credits the picked fellow; the last pick stands.
        const std::vector<ObjectRef> alive = manager->alivePlayers;
        // The same fellow can be drawn again: with three alive, draws of 2, 0 and 2 credit number
        // 2 twice and leave the player there.
        for (std::size_t i = 0; i < alive.size(); ++i) {
            GameObject* fellow = alive[std::size_t(Random::Range(0, int(alive.size())))].get();
            if (!fellow) continue;
            transform().SetPosition(fellow->transform().position());
            if (auto* health = fellow->GetComponent<PlayerHealth>()) health->AddRespawnCount();
        }
    }
    SetShown(invulnerabilityVisual, true);
    if (playerSlidersScript)
        if (GameObject* bar = playerSlidersScript->healthSlider.get()) bar->SetActive(true);
    // Paired with the visual above; GracePeriod undoes both after respawnInvulnerabilityTime.
    canTakeDamage = false;
    StartRoutine(GracePeriod(respawnInvulnerabilityTime));
    if (auto* weapons = gameObject().GetComponent<PlayerWeapons>()) weapons->ResetWeapons();
    // HealPlayer stops at maxHealth, so the cap and the bar's full mark go back to the starting
    // value together.
    maxHealth = initialHealth;
    if (playerSlidersScript)
        if (WorldBar* bar = playerSlidersScript->HealthBar()) bar->maxValue = initialHealth;
}

void PlayerHealth::SetPlayerVisuals(bool shown) {
    for (const ObjectRef& v : playerVisuals) SetShown(v, shown);
}

// Called on the picked fellow, so the owner check is about that player: the count lands only on
// the peer that owns it.
void PlayerHealth::AddRespawnCount() {
    if (isOwner()) AddStat(engine().settings(), "playersRespawned", 1);
}

// ---------------------------------------------------------------- helpers

void PlayerHealth::PlaySound(std::string_view name) {
    if (AudioManager* audio = engine().FindComponent<AudioManager>()) audio->PlaySound(name);
}

// Uses the costume now shown; without a character or with an index out of range, the empty name
// leads HurtSound to GruntMale.
std::string PlayerHealth::CostumeName() const {
    if (!playerCharacter) return {};
    const auto& costumes = playerCharacter->costumes;
    const int i = playerCharacter->playerCostume;
    return i >= 0 && i < int(costumes.size()) ? costumes[std::size_t(i)].name : std::string();
}

}  // namespace quarrow
