/*
 * Latches done_ from a LateUpdate hook that compares the manager's gameOver flag, the recorded
 * count and the tick count; the hook captures this, so the destructor removes it.
 */
#include "bot/GameOverWatch.h"

#include "hud/HudHooks.h"
#include "match/InGameManager.h"
#include "platform/core/Engine.h"

namespace quarrow {

GameOverWatch::GameOverWatch(Engine& engine, std::int64_t waitTicks)
    : engine_(engine), waitTicks_(waitTicks) {
    hookId_ = engine_.AddHook(Phase::LateUpdate, [this] { AfterTick(); });
}

GameOverWatch::~GameOverWatch() {
    engine_.RemoveHook(hookId_);
}

void GameOverWatch::AfterTick() {
    const InGameManager* manager = engine_.FindComponent<InGameManager>();
    const bool over = manager && manager->gameOver;
    const int recorded = HudHooks::Of(engine_).gameOversRecorded;
    const std::int64_t now = engine_.time().frameCount + 1;  // this tick is about to complete
    if (!over) {
        if (!done_) gameOverTick_ = -1;  // not yet over, or revived
        return;
    }
    if (gameOverTick_ < 0) {
        gameOverTick_ = now;
        recordedBefore_ = recorded;
    }
    // With waitTicks_ 120 and the game over first seen at 500, done_ is set at 620 at the latest,
    // sooner if the count rises. Nothing clears it again.
    if (recorded > recordedBefore_ || now - gameOverTick_ >= waitTicks_) done_ = true;
}

}  // namespace quarrow
