// The enemies of each round as each peer saw them: a host and a client over a lossy, reordering
// in-memory network must count every round the same, and a spectator counts only the rounds it
// saw begin.
#include <gtest/gtest.h>

#include "enemies/EnemyWorld.h"
#include "enemies/NetworkedObject.h"
#include "enemies/RoundTally.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

using test::EnemyWorld;

class RoundTallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(7);
        network = MemoryNetwork::Create(9);
        host = std::make_unique<EnemyWorld>(Difficulty::Normal, EnemyWorld::Role::Host, network);
        client =
            std::make_unique<EnemyWorld>(Difficulty::Normal, EnemyWorld::Role::Client, network);
        for (int i = 0; i < 200 && !client->net->IsConnected(); ++i) test::StepBoth(*host, *client);
        ASSERT_TRUE(client->net->IsConnected());
        for (EnemyWorld* w : {host.get(), client.get()}) w->Spawner(EnemyWorld::Cell(3, 3));
    }
    void TearDown() override { Log::SetPrintEnabled(true); }

    EnemySpawning& Start(const std::function<void(EnemySpawning&)>& configure) {
        client->RegisterWaves(configure);
        return host->StartWaves(configure);
    }

    std::shared_ptr<MemoryNetwork> network;
    std::unique_ptr<EnemyWorld> host, client;
};

// One enemy alive at a time, killed as soon as it stands: each death ends the round and the
// queue's next entry spawns at once, in the new round. State updates are lost and overtaken on
// the way, so the client must learn of the round change before it hears of the next enemy.
TEST_F(RoundTallyTest, EveryRoundCountsTheSameEnemiesOnHostAndClientThroughLoss) {
    network->conditions = {.loss = 0.3, .minDelay = 1, .maxDelay = 8};
    Start([](EnemySpawning& s) {
        s.mapChangeRound = 1000;  // the stand-in level is never replaced
        s.initialZombiesToSpawn = 3;
        s.increaseZombieRange = {1, 3};
        s.initialSpawnDelay = 0.0f;
        s.spawnDelay = 0.0f;
        s.maxNumZombies = 1.0f;
        s.bannerChangeTime = 0.1f;
        s.bannerLength = 0.2f;
    });
    const RoundTally& onHost = RoundTally::Of(host->engine);
    const RoundTally& onClient = RoundTally::Of(client->engine);
    for (int i = 0; i < 6000 && onHost.rounds().size() < 9; ++i) {
        for (GameObject* e : host->engine.FindAllWithTag("Enemy"))
            if (EnemyHealth* h = e->GetComponent<EnemyHealth>(); h && !h->IsDead())
                h->TakeDamage(1e4f, "Rifle");
        test::StepBoth(*host, *client);
    }
    test::StepBoth(*host, *client, 60);
    ASSERT_GE(onClient.rounds().size(), 8u) << onHost.Text() << "\n" << onClient.Text();
    // Every round the client saw end, it counted as the host did.
    const auto& seen = onClient.rounds();
    for (auto it = seen.begin(); std::next(it) != seen.end(); ++it)
        EXPECT_EQ(it->second, onHost.rounds().at(it->first))
            << "round " << it->first << "\nhost:   " << onHost.Text()
            << "\nclient: " << onClient.Text();
    EXPECT_GT(network->unreliableLost, 0);
}

// The host spawns an enemy and it goes in the same frame, before any send: the client still
// hears of it, and of its end.
TEST_F(RoundTallyTest, AnEnemyThatGoesInTheFrameItCameStillReachesTheClient) {
    Start([](EnemySpawning& s) { s.initialSpawnDelay = 1e9f; });
    test::StepBoth(*host, *client, 10);
    GameObject& enemy = host->SpawnEnemy("Zombie", EnemyWorld::Cell(5, 5));
    DestroyNetworked(enemy);
    test::StepBoth(*host, *client, 10);
    EXPECT_EQ(RoundTally::Of(host->engine).Text(), "1:1");
    EXPECT_EQ(RoundTally::Of(client->engine).Text(), "1:1");
    EXPECT_TRUE(client->engine.FindAllWithTag("Enemy").empty());
}

TEST(RoundTally, ASpectatorCountsFromTheFirstRoundItSawBegin) {
    Engine engine;
    RoundTally& t = RoundTally::Of(engine);
    t.CountEnemy();  // before any game: nothing
    t.Start(3, false);
    t.CountEnemy();
    EXPECT_EQ(t.Text(), "");
    t.BeginRound(4);
    t.BeginRound(5);
    t.CountEnemy();
    t.CountEnemy();
    EXPECT_EQ(t.Text(), "4:0 5:2");
    t.Start(1, true);  // the next game starts afresh
    t.CountEnemy();
    EXPECT_EQ(t.Text(), "1:1");
}

}  // namespace
}  // namespace quarrow
