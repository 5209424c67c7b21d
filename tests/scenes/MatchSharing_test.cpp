// The game scene across peers: the host's random level reaching clients, the readiness count,
// and a spectator joining a running match.
#include <gtest/gtest.h>

#include "match/GlobalData.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

// One player's machine: an engine with its own session and scenes. Manager() looks the object up
// by tag on each call, so it follows a scene change and gives null until a scene with that tag has
// loaded.
struct Peer {
    Engine engine;
    NetSession* net = nullptr;
    InGameManager* Manager() {
        GameObject* o = engine.FindWithTag("InGameManager");
        return o ? o->GetComponent<InGameManager>() : nullptr;
    }
    // Null as long as Manager() is, so a test asserts on it, or on the manager, before reading a
    // client that has just entered the game.
    LevelMaker* Maker() { return Manager() ? Manager()->levelMaker : nullptr; }
};

class MatchSharing : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        // A fixed seed makes the random level the same from run to run.
        Random::Seed(11);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }

    // A peer; lobbyPlayers > 0 gives it the lobby's settings (a spectator has none).
    Peer& AddPeer(const std::string& name, int lobbyPlayers) {
        // The peers are held by pointer because tests keep the returned references: adding a
        // client may move the vector's storage, but not the Peer that an earlier reference names.
        peers_.push_back(std::make_unique<Peer>());
        Peer& p = *peers_.back();
        RegisterScenes(p.engine);
        p.engine.settings().SetString("username", name);
        if (lobbyPlayers > 0) {
            IntersceneGlobal& lobby = IntersceneGlobal::Create(p.engine);
            // The number the lobby expects, which need not be the number of peers added so far:
            // the four-player case passes 4 while the fourth is still missing.
            lobby.numPlayers = lobbyPlayers;
            lobby.map = 0;
        }
        p.net = &InstallNetSession(p.engine);
        // The new peer is already in the list, so a size of 1 means the first one. It hosts under
        // the address the later ones connect to, and so must be added first.
        if (peers_.size() == 1)
            p.net->StartHost(network_->CreateTransport(), "host");
        else
            p.net->StartClient(network_->CreateTransport(), "host");
        // Everyone is stepped, not just the newcomer, since the host has to run to answer the
        // connection.
        Step(30);
        return p;
    }
    void Step(int ticks) {
        // The ticks interleave: each peer runs one tick before any runs the next, the host first.
        for (int i = 0; i < ticks; ++i)
            for (auto& p : peers_) p->engine.Step();
    }
    Peer& Host() { return *peers_.front(); }
    GlobalData& HostData() { return *Host().Manager()->globalDataScript; }

    // Declared before the peers so that it is destroyed after them, as members go in reverse order
    // and the engines use its transports.
    std::shared_ptr<MemoryNetwork> network_ = MemoryNetwork::Create(3);
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST_F(MatchSharing, TwoPlayersTheClientBuildsTheHostsLevelAndTheFlagClears) {
    Peer& host = AddPeer("Host", 2);
    Peer& client = AddPeer("Guest", 2);
    host.net->LoadScene("GameScene");
    Step(120);
    ASSERT_NE(client.Maker(), nullptr);
    EXPECT_FALSE(client.Maker()->waitingToLoad);
    EXPECT_EQ(client.Maker()->map.rows(), host.Maker()->map.rows());
    // Both maps go through the same flat form with the same bounds, so equal results mean equal
    // levels within them.
    EXPECT_EQ(LevelMaker::MakeSyncableLevel(client.Maker()->map, 100, 100),
              LevelMaker::MakeSyncableLevel(host.Maker()->map, 100, 100));
    EXPECT_EQ(client.Maker()->currentLevelObjects.size(), host.Maker()->currentLevelObjects.size());
    EXPECT_FALSE(HostData().LevelIsReady());
    // The count includes the host. The one client made it 2 of 2, which cleared the flag and set
    // the count back to 1.
    EXPECT_EQ(HostData().PlayersLoaded(), 1);
}

TEST_F(MatchSharing, FourPlayersTheFlagClearsOnlyAfterTheThirdClient) {
    AddPeer("Host", 4);
    Peer& a = AddPeer("A", 4);
    Peer& b = AddPeer("B", 4);
    Host().net->LoadScene("GameScene");
    Step(120);
    // The third client of the lobby finishes last.
    EXPECT_FALSE(a.Maker()->waitingToLoad);
    EXPECT_FALSE(b.Maker()->waitingToLoad);
    EXPECT_TRUE(HostData().LevelIsReady());
    // The host and two clients make 3 of the 4 expected, so the flag stays up for the one still to
    // come.
    EXPECT_EQ(HostData().PlayersLoaded(), 3);
    Peer& c = AddPeer("C", 4);
    Step(60);
    EXPECT_FALSE(c.Maker()->waitingToLoad);
    EXPECT_FALSE(HostData().LevelIsReady());
    // The fourth load completed the count, which therefore starts over at 1 instead of standing at
    // 4.
    EXPECT_EQ(HostData().PlayersLoaded(), 1);
}

TEST_F(MatchSharing, ASpectatorLearnsTheMapAndBuildsItAtTheNextLevelChange) {
    AddPeer("Host", 2);
    Peer& guest = AddPeer("Guest", 2);
    Host().net->LoadScene("GameScene");
    Step(200);  // the lobby's players have loaded and play has begun
    // The late peer must arrive after the flag has been cleared, so the rest means nothing unless
    // play has begun.
    ASSERT_TRUE(Host().Manager()->beganGame);

    Peer& late = AddPeer("Late", 0);
    Step(200);  // past its own start delay
    InGameManager* m = late.Manager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isSpectator);
    EXPECT_EQ(m->mapInt, 0);
    ASSERT_NE(m->globalDataScript, nullptr);
    EXPECT_EQ(late.Maker()->globalDataScript, m->globalDataScript);
    EXPECT_TRUE(late.Maker()->waitingToLoad);  // the lobby's players cleared the flag
    EXPECT_TRUE(late.Maker()->currentLevelObjects.empty());

    // Each peer has to drop its own objects, the late one included; all of them have a manager by
    // now.
    for (auto& p : peers_) p->Manager()->RemoveObjects();  // the map-change round, everywhere
    Step(180);
    EXPECT_FALSE(late.Maker()->waitingToLoad);
    EXPECT_EQ(LevelMaker::MakeSyncableLevel(late.Maker()->map, 100, 100),
              LevelMaker::MakeSyncableLevel(Host().Maker()->map, 100, 100));
    EXPECT_FALSE(guest.Maker()->currentLevelObjects.empty());
}

// The host's answer names the spectator as the wire carries names; the spectator compares it in
// the same form, however long its name or whatever its letters.
TEST_F(MatchSharing, ASpectatorWithALongNameBeyondAsciiLearnsTheMap) {
    AddPeer("Host", 1);
    // AddPeer wrote map 0 here. The change has to come before the scene loads, because the host's
    // game takes its map from this object.
    IntersceneGlobal::Find(Host().engine)->map = 4;
    Host().net->LoadScene("GameScene");
    Step(200);
    Peer& late = AddPeer("L\u00e5te " + std::string(200, 'x'), 0);
    Step(200);
    InGameManager* m = late.Manager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isSpectator);
    // A map other than 0 shows that the number came from the host's answer.
    EXPECT_EQ(m->mapInt, 4);
    // Guards the index below: a fixed map's number is also its place in this list.
    ASSERT_EQ(late.Maker()->premadeLevels.size(), 13u);
    EXPECT_TRUE(late.Maker()->premadeLevels[4]->activeSelf());
}

}  // namespace
}  // namespace quarrow
