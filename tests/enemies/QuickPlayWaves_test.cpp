// Quick play on the generated random level with the game's own scene and templates: the wave
// spawning entity appears when play begins, the level's spawners register, zombies come out of
// them, find their way through the level's corridors to a player standing at the start, attack,
// die to damage, and the next round follows.
#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyHooks.h"
#include "enemies/EnemySpawning.h"
#include "enemies/RegisterSpawner.h"
#include "match/InGameManager.h"
#include "net/EntityBehaviour.h"
#include "net/NetSession.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

class Target : public EntityBehaviour<PlayerState> {};

TEST(QuickPlayWaves, ZombiesComeOutOfTheSpawnersFindThePlayerAndDieRoundAfterRound) {
    Log::SetPrintEnabled(false);
    Random::Seed(2024);
    Engine engine;
    RegisterScenes(engine);
    engine.RegisterTemplate("Target", [](GameObject& o) {
        o.tag = "Player";
        o.AddComponent<Target>();
    });
    int hits = 0;
    EnemyHooks::Of(engine).damagePlayer = [&](GameObject&, float, std::string_view source) {
        hits += source == "enemy";
    };
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 0, .difficulty = Difficulty::Normal}));
    engine.Step(2);
    InGameManager& manager = *engine.FindWithTag("InGameManager")->GetComponent<InGameManager>();
    GameObject* player = engine.Get<NetSession>()->Instantiate("Target");
    ASSERT_NE(player, nullptr);
    manager.AddPlayer(*player);

    EnemySpawning* waves = nullptr;
    for (int t = 0; t < 60 * 10 && !waves; ++t) {
        engine.Step();
        waves = EnemySpawning::Find(engine);
    }
    ASSERT_NE(waves, nullptr) << "no wave spawning after the start delay";
    engine.Step(2);
    const std::size_t spawners = engine.FindAllWithTag("Spawner").size();
    ASSERT_GT(spawners, 0u);
    EXPECT_EQ(waves->spawners.size(), spawners);
    const int firstRound = int(waves->enemiesToSpawn.size());

    // Zombies spawn and walk the corridors to the player at the level's start.
    for (int t = 0; t < 60 * 90 && hits == 0; ++t) engine.Step();
    ASSERT_GT(hits, 0) << "no zombie reached the player in 90 s";
    EXPECT_EQ(waves->currentRound, 1);

    // The player kills every zombie of round 1 as it comes.
    for (int t = 0; t < 60 * 60 && waves->currentRound == 1; ++t) {
        for (GameObject* z : engine.FindAllWithTag("Enemy"))
            z->GetComponent<EnemyHealth>()->TakeDamage(35.0f, "Shotgun");
        engine.Step();
    }
    EXPECT_EQ(waves->currentRound, 2);
    EXPECT_TRUE(waves->enemiesToSpawn.empty() || waves->enemiesAlive > 0);
    for (int t = 0; t < 60 * 6; ++t) engine.Step();  // the banner, then round 2 is queued
    EXPECT_GT(int(waves->enemiesToSpawn.size()) + int(waves->enemiesAlive), 0);
    EXPECT_GT(waves->initialZombiesToSpawn, firstRound);
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow
