#pragma once
// Calls the player's components make into parts of the game that live in other folders (the
// heads-up display and the touch controls). Those folders set the hooks when they build their
// objects; an unset hook does nothing. An Engine service.
#include <functional>
#include <string>

#include "platform/core/Engine.h"

namespace quarrow {

class PlayerRef;

struct PlayerHooks {
    // Heads-up display: this peer's player is ready; the display takes its PlayerScore, its
    // weapons component and PlayerSliders.textColor (the weapon level colours).
    std::function<void(GameObject& player)> wireLocalPlayer;
    // Touch controls: take the local player (fire button, joystick, pick-up button). Only called
    // when the touch interface is on.
    std::function<void(PlayerRef& player)> wireTouchControls;
    // Game-over achievements list ("New highscore: 1,234").
    std::function<void(const std::string& line)> addAchievement;

    static PlayerHooks& Of(Engine& engine) {
        if (PlayerHooks* h = engine.Get<PlayerHooks>()) return *h;
        return engine.Provide(std::make_unique<PlayerHooks>());
    }
};

}  // namespace quarrow
