#pragma once
// A real single-player game scene (quick play) for the heads-up display's tests, stepped until
// play has begun and the display has found the wave spawning, with the enemies held back so
// rounds change only when a test says so.
#include <gtest/gtest.h>

#include "enemies/EnemySpawning.h"
#include "hud/HudHooks.h"
#include "hud/InGameCanvas.h"
#include "match/InGameManager.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow::test {

class HudGame : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(3);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }

    void Start(QuickPlayOptions options) {
        RegisterScenes(engine);
        ASSERT_TRUE(StartQuickPlay(engine, options));
        Manager().startGameDelay = 0.0f;
        StepUntil([this] { return Canvas() && Canvas()->enemySpawning; }, 60);
        ASSERT_NE(Canvas(), nullptr);
        ASSERT_FALSE(Manager().players.empty());
        Spawning().initialSpawnDelay = 1e9f;  // no enemy comes
    }
    InGameManager& Manager() {
        return *engine.FindWithTag("InGameManager")->GetComponent<InGameManager>();
    }
    InGameCanvas* Canvas() { return engine.FindComponent<InGameCanvas>(true); }
    EnemySpawning& Spawning() { return *EnemySpawning::Find(engine); }
    PlayerState& Player() { return *InGameManager::StateOf(Manager().players.at(0).get()); }
    int GameOvers() { return HudHooks::Of(engine).gameOversRecorded; }

    template <typename F>
    bool StepUntil(F done, int maxTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) return true;
            engine.Step();
        }
        return done();
    }
    void Seconds(float s) { engine.Step(int(s * 60.0f) + 1); }
    // The host ends the round; the banner plays on every peer.
    void NextRound() { Spawning().state().SetCurrentRound(Spawning().currentRound + 1); }
    // Kills the only player and waits for the game-over sequence to write its statistics.
    void EndTheGame() {
        const int before = GameOvers();
        Player().SetIsDead(true);
        ASSERT_TRUE(StepUntil([&] { return GameOvers() > before; }, 900));
    }

    Engine engine;
};

}  // namespace quarrow::test
