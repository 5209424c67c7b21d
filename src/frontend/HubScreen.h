#pragma once
// A page the title screen's hub opens (the characters, the statistics, the leaderboard): the hub
// shows it, passes it the keyboard's and gamepad's intents while it is open, and takes it away.
#include <functional>

#include "frontend/MenuNavigation.h"

namespace quarrow {

class HubScreen {
public:
    virtual ~HubScreen() = default;
    virtual void SetOpen(bool open) = 0;
    virtual bool IsOpen() const = 0;
    // While open. Back (the intent or the screen's own button) calls onBack.
    virtual void Navigate(const NavIntents& intents) = 0;
    // Takes the keyboard's selection ring off (the mouse is in use).
    virtual void Unselect() = 0;
    std::function<void()> onBack;
};

}  // namespace quarrow
