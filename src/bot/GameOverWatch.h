#pragma once
// Watches the game for its end: the match manager's game over, then the game-over screen's word
// that it has written the game's statistics (HudHooks::gameOversRecorded), or waitTicks ticks
// without that word (a game-over screen that never answers must not hang a headless run). A
// revive that takes the game over back starts the watch again.
#include <cstdint>

namespace quarrow {

class Engine;

class GameOverWatch {
public:
    GameOverWatch(Engine& engine, std::int64_t waitTicks);
    ~GameOverWatch();
    GameOverWatch(const GameOverWatch&) = delete;
    GameOverWatch& operator=(const GameOverWatch&) = delete;

    // The game is over and its statistics are written (or the wait has run out).
    bool done() const { return done_; }
    // The tick at which the game ended; < 0 while it has not.
    std::int64_t gameOverTick() const { return gameOverTick_; }

private:
    void AfterTick();

    Engine& engine_;
    std::int64_t waitTicks_;
    int hookId_ = 0;
    std::int64_t gameOverTick_ = -1;
    int recordedBefore_ = 0;  // HudHooks::gameOversRecorded when the game ended
    bool done_ = false;
};

}  // namespace quarrow
