// The end of a headless game: the watch waits past the game over for the game-over screen's
// statistics, gives up after its wait when no screen answers, and starts again after a revive.
#include <gtest/gtest.h>

#include "bot/GameOverWatch.h"
#include "hud/HudHooks.h"
#include "match/InGameManager.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {

struct Match {
    Engine engine;
    InGameManager* manager = nullptr;
    Match() {
        Log::SetPrintEnabled(false);
        manager = &engine.CreateObject("Manager").AddComponent<InGameManager>();
        manager->enabled = false;  // its own rules are not under test: only its flag is read
    }
};

TEST(GameOverWatch, EndsWhenTheStatisticsAreWrittenOrTheWaitRunsOut) {
    for (const bool screen : {true, false}) {
        Match m;
        GameOverWatch watch(m.engine, 30);
        m.engine.Step(5);
        EXPECT_FALSE(watch.done());
        EXPECT_LT(watch.gameOverTick(), 0);
        m.manager->gameOver = true;
        m.engine.Step();
        EXPECT_EQ(watch.gameOverTick(), 6);
        m.engine.Step(10);
        EXPECT_FALSE(watch.done());
        if (screen) HudHooks::Of(m.engine).gameOversRecorded += 1;
        m.engine.Step();
        EXPECT_EQ(watch.done(), screen);
        m.engine.Step(20);
        EXPECT_TRUE(watch.done());
    }
}

TEST(GameOverWatch, ARevivedGameStartsTheWatchAgain) {
    Match m;
    HudHooks::Of(m.engine).gameOversRecorded = 2;  // earlier games in this world
    GameOverWatch watch(m.engine, 30);
    m.manager->gameOver = true;
    m.engine.Step(10);
    m.manager->gameOver = false;  // the rewarded revive
    m.engine.Step(40);
    EXPECT_FALSE(watch.done());
    EXPECT_LT(watch.gameOverTick(), 0);
    m.manager->gameOver = true;
    m.engine.Step();
    EXPECT_EQ(watch.gameOverTick(), 51);
    EXPECT_FALSE(watch.done());
}

}  // namespace
}  // namespace quarrow
