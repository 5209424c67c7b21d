// Two peers over the in-memory network: every player is written by its own peer and every peer
// runs the same components on its copies.
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "platform/core/Animator.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHooks.h"
#include "player/PlayerScore.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

class TwoPeers : public ::testing::Test {
protected:
    void SetUp() override {
        host.lobby->costumes["bob"] = 12;
        client.lobby->costumes["ann"] = 5;
        host.StartHost(network);
        host.net->LoadScene("GameScene");
        Step(2);
        ASSERT_NE(host.Manager(), nullptr);
        ann = &host.SpawnPlayer();
        Step(10);
    }
    // The client joins the running game late, as a lobby player would after the scene load.
    void JoinClient() {
        client.StartClient(network);
        ASSERT_TRUE(StepUntil([&] { return client.Manager() && Copy(client, "ann"); }));
        bob = &client.SpawnPlayer();
        ASSERT_TRUE(StepUntil([&] { return Copy(host, "bob") != nullptr; }));
        Step(10);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            host.Step();
            client.Step();
        }
    }
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) Step();
        return done();
    }
    // The copy of a player on a peer, by its replicated username.
    static GameObject* Copy(test::PlayerWorld& w, std::string_view username) {
        for (GameObject* p : w.engine->FindAllWithTag("Player"))
            if (auto* s = InGameManager::StateOf(p); s && s->username() == username) return p;
        return nullptr;
    }
    static int ShownCostume(GameObject& p) {
        const auto& sets = p.GetComponent<PlayerCharacter>()->costumes;
        int shown = -1;
        for (std::size_t i = 0; i < sets.size(); ++i)
            if (sets[i].head->activeSelf()) {
                if (shown >= 0) return -2;  // two at once
                shown = int(i);
            }
        return shown;
    }

    std::shared_ptr<MemoryNetwork> network = MemoryNetwork::Create(5);
    test::PlayerWorld host{{.username = "ann", .costume = 5, .loadScene = false}};
    test::PlayerWorld client{{.username = "bob", .costume = 12, .loadScene = false}};
    GameObject* ann = nullptr;
    GameObject* bob = nullptr;
};

TEST_F(TwoPeers, ALateJoinerSeesEveryPlayerDressedAndCostumeChangesRedrawEverywhere) {
    int wired = 0;
    PlayerHooks::Of(*client.engine).wireLocalPlayer = [&](GameObject&) { ++wired; };
    JoinClient();
    GameObject* annOnClient = Copy(client, "ann");
    GameObject* bobOnHost = Copy(host, "bob");
    EXPECT_EQ(ShownCostume(*ann), 5);
    EXPECT_EQ(ShownCostume(*annOnClient), 5);
    EXPECT_EQ(ShownCostume(*bob), 12);
    EXPECT_EQ(ShownCostume(*bobOnHost), 12);
    EXPECT_EQ(annOnClient->GetComponent<PlayerCharacter>()->costumeName, "Rokrat");
    EXPECT_EQ(wired, 1);  // only its own player is wired to this peer's display
    EXPECT_EQ(client.manager->localPlayer.get(), bob);
    EXPECT_EQ(host.manager->localPlayer.get(), ann);
    EXPECT_EQ(client.manager->players.size(), 2u);

    host.StateOf(*ann).SetPlayerCostume(7);
    Step(10);
    EXPECT_EQ(ShownCostume(*annOnClient), 7);
    EXPECT_EQ(ShownCostume(*ann), 7);
}

TEST_F(TwoPeers, OnlyTheOwnersMovesHitsAndKillsCount) {
    JoinClient();
    GameObject* bobOnHost = Copy(host, "bob");
    client.Key(Key::D, true);
    Step(40);
    client.Key(Key::D, false);
    Step(30);
    EXPECT_GT(bob->transform().position().x, 1.5f);
    EXPECT_NEAR(bobOnHost->transform().position().x, bob->transform().position().x, 0.05f);

    // The host's enemy hits bob's copy: the host hears it, bob's own peer decides the health.
    bobOnHost->GetComponent<PlayerHealth>()->TakeDamage(30.0f, "enemy");
    Step(10);
    EXPECT_EQ(host.Played("GruntMale"), 1);
    EXPECT_EQ(client.StateOf(*bob).PlayerHealth(), 100.0f);
    EXPECT_EQ(host.StateOf(*bobOnHost).PlayerHealth(), 100.0f);
    bob->GetComponent<PlayerHealth>()->TakeDamage(30.0f, "enemy");
    Step(10);
    EXPECT_EQ(host.StateOf(*bobOnHost).PlayerHealth(), 70.0f);

    // The host's copy predicts a kill; bob's own peer decides, and the copy leaves its grace.
    EXPECT_TRUE(bobOnHost->GetComponent<PlayerHealth>()->TakeDamage(1000.0f, "friend"));
    Step(10);
    EXPECT_EQ(host.StateOf(*bobOnHost).PlayerHealth(), 70.0f);
    EXPECT_TRUE(bobOnHost->GetComponent<PlayerHealth>()->canTakeDamage);

    // A kill simulated on the host for bob's copy is booked by bob's peer only.
    bobOnHost->GetComponent<PlayerScore>()->ChangeScore(10, "Pistol", 5);
    EXPECT_FALSE(bobOnHost->GetComponent<PlayerScore>()->RemoveMoney(0));
    bob->GetComponent<PlayerScore>()->ChangeScore(10, "Pistol", 5);
    Step(10);
    EXPECT_EQ(host.StateOf(*bobOnHost).Score(), 20);  // Normal: x 2, once
    EXPECT_EQ(host.engine->settings().GetInt("PistolKills"), 0);
    EXPECT_EQ(client.engine->settings().GetInt("PistolKills"), 1);
}

TEST_F(TwoPeers, ADeathPlaysOnEveryPeerAndTheDeadRespawnsBesideTheLiving) {
    JoinClient();
    ann->transform().SetPosition({3.0f, 0.0f, 4.0f});
    Step(10);
    GameObject* bobOnHost = Copy(host, "bob");
    bob->GetComponent<PlayerHealth>()->TakeDamage(500.0f, "friend");
    Step(3);
    EXPECT_EQ(bobOnHost->GetComponent<Animator>()->current(), "PlayerDeath");
    EXPECT_EQ(host.engine->FindAllWithTag("BloodPool").size(), 1u);
    Step(120);
    EXPECT_TRUE(host.StateOf(*bobOnHost).IsDead());
    EXPECT_FALSE(bobOnHost->FindChild("Body")->activeSelf());
    EXPECT_EQ(host.manager->alivePlayers.size(), 1u);
    StepUntil([&] { return !client.StateOf(*bob).IsDead(); });
    Step(20);
    EXPECT_NEAR(glm::distance(bob->transform().position(), glm::vec3(3.0f, 0.0f, 4.0f)), 0.0f,
                0.8f);  // pushed a little off the fellow it appeared on
    EXPECT_TRUE(bobOnHost->FindChild("Body")->activeSelf());
    EXPECT_EQ(client.engine->settings().GetInt("totalDeaths"), 1);
    EXPECT_EQ(host.engine->settings().GetInt("playersRespawned"), 1);  // ann was picked
}

}  // namespace
}  // namespace quarrow
