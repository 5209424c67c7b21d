#pragma once
// Calls the match manager makes into components that live in other folders (the player's score
// and health, the heads-up display, placed items). Those folders set the hooks when they
// register their templates; an unset hook does nothing. An Engine service.
#include <functional>

#include "platform/core/Engine.h"

namespace quarrow {

struct MatchHooks {
    // Player object: book the game's score (PlayerScore.OnGameOver).
    std::function<void(GameObject& player)> playerGameOver;
    // Player object: respawn at the origin with the reward money, re-initialise its identity,
    // show its visuals (the rewarded revive).
    std::function<void(GameObject& player)> playerReviveFromAd;
    // Heads-up display.
    std::function<void()> beginGame;           // show the display (the loading screen goes)
    std::function<void()> endGameAnimations;   // the game-over sequence
    std::function<void(GameObject& sentry)> addSentryGun;
    std::function<void(GameObject& sentry)> removeSentryGun;
    // Placed barricade: turn to face as the placing player does.
    std::function<void(GameObject& barricade, GameObject& player)> faceBarricade;

    static MatchHooks& Of(Engine& engine) {
        if (MatchHooks* h = engine.Get<MatchHooks>()) return *h;
        return engine.Provide(std::make_unique<MatchHooks>());
    }
};

}  // namespace quarrow
