#pragma once
// Calls the enemies make into components that live in other folders: the player's health, the
// placed sentry guns and barricades, the round banner of the heads-up display and the power-ups'
// pick-up behaviour. Those folders set the hooks when they register their templates; an unset
// hook does nothing (or, for the banner, lets wave spawning run a stand-in). An Engine service.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Engine.h"

namespace quarrow {

struct EnemyHooks {
    // Player object: PlayerHealth.TakeDamage(damage, source) ("enemy" for an enemy's attack).
    std::function<void(GameObject& player, float damage, std::string_view source)> damagePlayer;
    // Sentry gun or barricade object: its TakeDamage(damage). False when the object has no such
    // component (the caller then logs "No component to give damage to").
    std::function<bool(GameObject& sentry, float damage)> damageSentryGun;
    std::function<bool(GameObject& barricade, float damage)> damageBarricade;
    // The round banner: InGameCanvas.NextRoundAnimations(round), on every peer. The banner then
    // calls EnemySpawning::PassBannerMiddle at its middle (where the rule may change the random
    // map) and EnemySpawning::BeginSpawningNextRound at its end. When unset, wave spawning plays
    // a timed stand-in that does those two steps.
    std::function<void(int round)> nextRoundAnimations;
    // What the real banner does at a round change besides the two steps above (the sentry guns
    // slow down): the stand-in calls it on every peer at the banner's start.
    std::function<void()> roundChangeExtras;
    // A power-up object was just built from its template: add its pick-up behaviour.
    std::function<void(GameObject& powerup)> powerupBuilt;

    static EnemyHooks& Of(Engine& engine) {
        if (EnemyHooks* h = engine.Get<EnemyHooks>()) return *h;
        return engine.Provide(std::make_unique<EnemyHooks>());
    }
};

}  // namespace quarrow
