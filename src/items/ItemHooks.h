#pragma once
// What the weapons and items ask of the heads-up display and the touch controls, which live in
// other folders. Those folders set the hooks and read the store line when they build their
// objects; an unset hook does nothing. An Engine service.
#include <functional>
#include <string>

#include "platform/core/Engine.h"

namespace quarrow {

// The display's store line: the offer of the store the local player stands in. Written by
// BuyingInGame, drawn by the display while shown. Per game scene.
struct StoreLine {
    std::string text;
    bool shown = false;
};

struct ItemHooks {
    StoreLine storeLine;
    // The floating "tile taken" message (a placement on a tile that already holds an item).
    std::function<void()> showTileObstructed;
    // A purchase refused: the reason, shown on screen by the display (the buzzer alone says
    // nothing about why).
    std::function<void(const std::string& reason)> showPurchaseRefused;
    // Touch controls: restart the fire button's fill after a shot.
    std::function<void()> rateOfFireAnimation;
    // Touch controls: show or hide the barricade pick-up button.
    std::function<void(bool shown)> showPickUpButton;

    static ItemHooks& Of(Engine& engine) {
        if (ItemHooks* h = engine.Get<ItemHooks>()) return *h;
        return engine.Provide(std::make_unique<ItemHooks>());
    }
};

class Shooting;

// The touch fire button as the weapons read it (set on the owner by the touch controls).
struct ShootingMobile {
    Shooting* shootingScript = nullptr;  // the local player's weapons
    bool shootButtonDown = false;
    // The button's press (true) and release (false).
    void ButtonInputChanged(bool input) { shootButtonDown = input; }
    void GetRef(Shooting* s) { shootingScript = s; }
    // Bound to nothing in our layouts; kept so a layout may bind a pistol-only button to it.
    void ShootPistol() {}
};

}  // namespace quarrow
