// A host and a client over the in-memory network: the host spawns and decides damage, both peers
// see the enemies where the host put them, react to the replicated health and follow the rounds.
#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemySpawning.h"
#include "enemies/EnemyWorld.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

using test::EnemyWorld;

std::vector<GameObject*> Enemies(EnemyWorld& w) {
    return w.engine.FindAllWithTag("Enemy");
}

// The client's copy of a host entity: the same network id.
GameObject* CopyOf(EnemyWorld& client, GameObject& hostEnemy) {
    NetEntity* e = client.net->FindEntity(hostEnemy.GetComponent<NetEntity>()->id());
    return e ? &e->gameObject() : nullptr;
}

class EnemyReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(21);
        network = MemoryNetwork::Create(4);
        host = std::make_unique<EnemyWorld>(Difficulty::Normal, EnemyWorld::Role::Host, network);
        client =
            std::make_unique<EnemyWorld>(Difficulty::Normal, EnemyWorld::Role::Client, network);
        for (int i = 0; i < 200 && !client->net->IsConnected(); ++i) test::StepBoth(*host, *client);
        ASSERT_TRUE(client->net->IsConnected());
        for (EnemyWorld* w : {host.get(), client.get()}) {
            w->Spawner(EnemyWorld::Cell(3, 3));
            w->Spawner(EnemyWorld::Cell(16, 3));
        }
        const auto configure = [](EnemySpawning& s) {
            s.initialZombiesToSpawn = 3;
            s.initialSpawnDelay = 0.0f;
            s.spawnDelay = 0.2f;
            s.bannerChangeTime = 0.2f;
            s.bannerLength = 0.4f;
        };
        client->RegisterWaves(configure);
        waves = &host->StartWaves(configure);
        test::StepBoth(*host, *client, 60);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }

    std::shared_ptr<MemoryNetwork> network;
    std::unique_ptr<EnemyWorld> host, client;
    EnemySpawning* waves = nullptr;
};

TEST_F(EnemyReplicationTest, OnlyTheHostSpawnsAndTheClientSeesEachEnemyWhereItStands) {
    ASSERT_EQ(Enemies(*host).size(), 3u);
    ASSERT_EQ(Enemies(*client).size(), 3u);
    EnemySpawning* clientWaves = client->engine.FindComponent<EnemySpawning>();
    ASSERT_NE(clientWaves, nullptr);
    EXPECT_FALSE(clientWaves->isOwner());
    EXPECT_EQ(clientWaves->enemiesAlive, 0.0f);  // the count is the host's
    for (GameObject* e : Enemies(*host)) {
        GameObject* copy = CopyOf(*client, *e);
        ASSERT_NE(copy, nullptr) << "no copy of " << e->name;
        EXPECT_LT(glm::distance(copy->transform().position(), e->transform().position()), 0.2f);
        EXPECT_EQ(copy->GetComponent<EnemyHealth>()->Health(),
                  e->GetComponent<EnemyHealth>()->spawnHealth);
        // Arriving at full health is no hit: the copy walks, it does not flinch.
        EXPECT_EQ(copy->GetComponent<Animator>()->current(), "Walk");
    }
}

TEST_F(EnemyReplicationTest, DamageLandsOnTheHostAndEveryPeerReactsToTheReplicatedHealth) {
    GameObject& original = *Enemies(*host).front();
    GameObject& copy = *CopyOf(*client, original);
    EnemyHealth& onHost = *original.GetComponent<EnemyHealth>();
    EnemyHealth& onClient = *copy.GetComponent<EnemyHealth>();

    // The client's call answers from its view but changes nothing.
    EXPECT_FALSE(onClient.TakeDamage(40.0f, "Shotgun"));
    EXPECT_TRUE(onClient.TakeDamage(250.0f, "Shotgun"));
    test::StepBoth(*host, *client, 10);
    EXPECT_EQ(onHost.Health(), 100.0f);
    EXPECT_EQ(onClient.Health(), 100.0f);

    // The host's hit reaches the client, whose copy flinches for its own last source.
    EXPECT_FALSE(onHost.TakeDamage(40.0f, "Shotgun"));
    test::StepBoth(*host, *client, 10);
    EXPECT_EQ(onClient.Health(), 60.0f);
    EXPECT_EQ(copy.GetComponent<Animator>()->current(), "Hit");

    onHost.TakeDamage(100.0f, "Rifle");
    test::StepBoth(*host, *client, 10);
    EXPECT_EQ(onClient.Health(), -40.0f);
    EXPECT_EQ(copy.GetComponent<Animator>()->current(), "ZombieDeath");
    EXPECT_EQ(client->engine.FindAllWithTag("BloodPool").size(), 1u);
    test::StepBoth(*host, *client, 150);  // the death clip ends on the host: gone everywhere
    EXPECT_EQ(Enemies(*host).size(), 2u);
    EXPECT_EQ(Enemies(*client).size(), 2u);
}

TEST_F(EnemyReplicationTest, TheRoundNumberFollowsTheHostOnEveryPeer) {
    for (GameObject* e : Enemies(*host)) e->GetComponent<EnemyHealth>()->TakeDamage(1e4f, "Rifle");
    test::StepBoth(*host, *client, 150);
    EXPECT_EQ(waves->currentRound, 2);
    EnemySpawning& onClient = *client->engine.FindComponent<EnemySpawning>();
    EXPECT_EQ(onClient.currentRound, 2);
    EXPECT_EQ(onClient.mapChangeRef, 2);
    // The banner's end queued round 2 on the host only; its enemies spawn and replicate.
    test::StepBoth(*host, *client, 120);
    EXPECT_GT(Enemies(*host).size(), 0u);
    EXPECT_EQ(Enemies(*client).size(), Enemies(*host).size());
}

// A peer that joins a running game takes the map-change count the host holds, and the two stay
// in step through the next map change.
TEST(EnemyReplicationLateJoin, TheMapChangeCountFollowsTheHostsFromTheRoundJoinedIn) {
    Log::SetPrintEnabled(false);
    const auto network = MemoryNetwork::Create(4);
    EnemyWorld host(Difficulty::Normal, EnemyWorld::Role::Host, network);
    const auto configure = [](EnemySpawning& s) {
        s.mapChangeRound = 3;
        s.initialSpawnDelay = 1e9f;  // nothing spawns: the rounds are told, not played
        s.bannerChangeTime = 0.2f;
        s.bannerLength = 0.4f;
    };
    EnemySpawning& waves = host.StartWaves(configure);
    for (int round = 2; round <= 3; ++round) {
        waves.state().SetCurrentRound(round);
        host.Seconds(0.5f);
    }
    ASSERT_EQ(waves.mapChangeRef, 3);  // the round before the map change

    EnemyWorld late(Difficulty::Normal, EnemyWorld::Role::Client, network);
    late.RegisterWaves(configure);
    EnemySpawning* copy = nullptr;
    for (int i = 0; i < 300 && !copy; ++i) {
        test::StepBoth(host, late);
        copy = late.engine.FindComponent<EnemySpawning>();
    }
    ASSERT_NE(copy, nullptr);
    test::StepBoth(host, late, 30);
    EXPECT_EQ(copy->currentRound, 3);
    EXPECT_EQ(copy->mapChangeRef, 3);
    EXPECT_TRUE(copy->NextRoundChangesMap());

    waves.state().SetCurrentRound(4);  // the map change
    test::StepBoth(host, late, 5);
    EXPECT_TRUE(waves.RoundChangeChangesMap());
    EXPECT_TRUE(copy->RoundChangeChangesMap());
    test::StepBoth(host, late, 30);
    EXPECT_EQ(waves.mapChangeRef, 1);
    EXPECT_EQ(copy->mapChangeRef, 1);
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow
