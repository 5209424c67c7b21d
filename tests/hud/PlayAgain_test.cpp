// The play-again vote between two players over the in-memory network: each peer counts every
// vote, and the last vote has the host reload the game scene on both.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hud/HudHooks.h"
#include "hud/InGameCanvas.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

// One player's whole game, with its own engine, settings and session, so that peers meet only
// through the network. The accessors search afresh on every call because a reload replaces the
// scene's objects, and a pointer kept across it would go stale.
struct Peer {
    Engine engine;
    NetSession* net = nullptr;
    InGameManager* Manager() {
        GameObject* o = engine.FindWithTag("InGameManager");
        return o ? o->GetComponent<InGameManager>() : nullptr;
    }
    InGameCanvas* Canvas() { return engine.FindComponent<InGameCanvas>(true); }
    PlayerState* OwnPlayer() {
        InGameManager* m = Manager();
        return m ? InGameManager::StateOf(m->localPlayer.get()) : nullptr;
    }
};

class PlayAgain : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(17);
        // The first pass makes the host and the second the guest. The 30 ticks after each let the
        // host come up before the guest connects, and the guest join before the scene is loaded.
        for (const char* name : {"Host", "Guest"}) {
            peers_.push_back(std::make_unique<Peer>());
            Peer& p = *peers_.back();
            RegisterScenes(p.engine);
            p.engine.settings().SetString("username", name);
            IntersceneGlobal& lobby = IntersceneGlobal::Create(p.engine);
            lobby.numPlayers = 2;
            lobby.map = 3;
            p.net = &InstallNetSession(p.engine);
            if (peers_.size() == 1)
                p.net->StartHost(network_->CreateTransport(), "host");
            else
                p.net->StartClient(network_->CreateTransport(), "host");
            Step(30);
        }
        // Only the host loads the scene, and the guest follows through its session. The 300 ticks
        // carry both past the start of play, which the test asserts first.
        Host().net->LoadScene("GameScene");
        Step(300);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }
    void Step(int ticks) {
        for (int i = 0; i < ticks; ++i)
            for (auto& p : peers_) p->engine.Step();
    }
    Peer& Host() { return *peers_[0]; }
    Peer& Guest() { return *peers_[1]; }

    // Declared before the peers so that it is destroyed after them, since members go in reverse
    // order.
    std::shared_ptr<MemoryNetwork> network_ = MemoryNetwork::Create(23);
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST_F(PlayAgain, EveryVoteIsCountedAndTheSecondReloadsTheGameOnBothPeers) {
    for (auto& p : peers_) {
        ASSERT_NE(p->Manager(), nullptr);
        ASSERT_TRUE(p->Manager()->beganGame);
        ASSERT_EQ(p->Manager()->players.size(), 2u);
        // Each peer marks only its own player dead; the 600 ticks below run the game-over sequence
        // to its record on both.
        p->OwnPlayer()->SetIsDead(true);
    }
    Step(600);
    for (auto& p : peers_) {
        ASSERT_EQ(HudHooks::Of(p->engine).gameOversRecorded, 1);
        EXPECT_TRUE(p->Canvas()->playAgainTMP.shown);
        EXPECT_EQ(p->Canvas()->scoreboardEntries().size(), 2u);
        EXPECT_EQ(p->engine.settings().GetInt("playWithFriend"), 1);  // each peer's own store
    }
    // A reload builds a new manager with a new id, so equal ids mean the scene stayed and
    // different ids mean it was replaced.
    const ObjectId hostManager = Host().Manager()->gameObject().id();
    const ObjectId guestManager = Guest().Manager()->gameObject().id();

    EXPECT_TRUE(Host().Canvas()->playAgainTMP.Click());
    // The click has already voted, so this second request must add nothing: the count below reads
    // 1 of 2, and no reload follows.
    Host().Canvas()->PlayAgainRequest();  // one vote per peer
    Step(10);
    for (auto& p : peers_) {
        EXPECT_EQ(p->Canvas()->playAgainRequestsTMP.text, "( 1 / 2 )");
        EXPECT_EQ(p->Manager()->gameObject().id(), p == peers_[0] ? hostManager : guestManager);
    }

    Guest().Canvas()->playAgainTMP.Click();
    Step(60);
    for (auto& p : peers_) {
        ASSERT_NE(p->Manager(), nullptr);
        EXPECT_NE(p->Manager()->gameObject().id(), p == peers_[0] ? hostManager : guestManager);
        // This canvas belongs to the new scene, so its votes start again from zero.
        EXPECT_EQ(p->Canvas()->playAgainRequests, 0);
        EXPECT_FALSE(p->Canvas()->scoreboard.shown);
    }
    Step(300);
    for (auto& p : peers_) {  // a new match with the same lobby settings
        EXPECT_TRUE(p->Manager()->beganGame);
        EXPECT_EQ(p->Manager()->players.size(), 2u);
        EXPECT_EQ(p->Manager()->mapInt, 3);
    }
}

}  // namespace
}  // namespace quarrow
