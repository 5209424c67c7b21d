#pragma once
// What the game-over screen and the advertising service ask of each other, and what bots and
// tests read of the game-over sequence. Both sides set their hooks when they are built; an unset
// hook does nothing. An Engine service.
#include <functional>

namespace quarrow {

class Engine;

struct HudHooks {
    // The advertising service: show the rewarded advert (the revive offer's button).
    std::function<void()> showRewardAd;
    // The game-over screen: take back the game-over sequence after a rewarded revive (called
    // right after the match manager's revive).
    std::function<void()> canvasRewardRevive;
    // Running state: game-over sequences that have written their statistics, in this world.
    int gameOversRecorded = 0;

    static HudHooks& Of(Engine& engine);
};

}  // namespace quarrow
