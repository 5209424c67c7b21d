// Sessions, entities, states and events across peers, on both transports.
#include <gtest/gtest.h>

#include "net/NetCluster.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow::test {
namespace {

// Finds a peer's own copy of an entity by its id. The result is null both while the entity has not
// arrived and when its object has no T, so a wait can poll it, but a test must not dereference it
// before such a wait has succeeded.
template <typename T>
T* On(NetWorld& w, NetId id) {
    NetEntity* e = w.net->FindEntity(id);
    return e ? e->gameObject().GetComponent<T>() : nullptr;
}

// The object must carry a NetEntity, as those created through Instantiate do; there is no check
// for null.
NetId IdOf(GameObject* o) {
    return o->GetComponent<NetEntity>()->id();
}

// Runs each test once per wire, on a fresh cluster whose host is started and has no clients yet.
// Log printing is off during a test, since several of them provoke complaints on purpose, and
// TearDown turns it on again even after a failed assertion.
class SessionTest : public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        cluster = std::make_unique<Cluster>(GetParam());
        cluster->StartHost();
    }
    void TearDown() override { Log::SetPrintEnabled(true); }
    NetWorld& host() { return cluster->host(); }
    std::unique_ptr<Cluster> cluster;
};

TEST_P(SessionTest, ClientsJoinAndEveryPeerHearsTheConnection) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    // Join returns once the client counts itself as connected; the host's own record of it is
    // waited for separately.
    ASSERT_TRUE(cluster->StepUntil([&] { return host().recorder->connected.size() == 2; }));
    EXPECT_EQ(host().recorder->connected, (std::vector<PeerId>{1, 2}));
    // A client hears of its connection to the host only, so a's list does not grow when b joins.
    EXPECT_EQ(a.recorder->connected, std::vector<PeerId>{kHostPeer});
    EXPECT_EQ(a.net->localPeer(), 1);
    EXPECT_EQ(b.net->localPeer(), 2);
    EXPECT_TRUE(host().net->IsServer());
    EXPECT_FALSE(host().net->IsSinglePlayer());
    EXPECT_TRUE(a.net->IsClient());
    EXPECT_EQ(host().recorder->started, 1);
    EXPECT_EQ(a.recorder->started, 1);
}

TEST_P(SessionTest, OwnerWritesReachEveryCopyAndOtherWritesAreIgnoredAndLoggedOnce) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    GameObject* p = a.net->Instantiate(PrefabCatalog::Player);
    ASSERT_NE(p, nullptr);
    const NetId id = IdOf(p);
    p->GetComponent<TestPlayer>()->state().SetMoney(250);
    // Clients are connected to the host alone, so b can see the 250 only if the host passes the
    // update on.
    ASSERT_TRUE(cluster->StepUntil([&] {
        auto* hb = On<TestPlayer>(b, id);
        return hb && hb->state().Money() == 250 && On<TestPlayer>(host(), id);
    }));
    EXPECT_EQ(On<TestPlayer>(host(), id)->state().Money(), 250);

    LogCapture log;
    TestPlayer* onHost = On<TestPlayer>(host(), id);
    // Being the host gives no right to write: peer a owns the player. Two different values are
    // tried so that the single log line shows the complaint is not repeated for each write.
    onHost->state().SetMoney(9999);
    onHost->state().SetMoney(1);
    EXPECT_EQ(onHost->state().Money(), 250);
    EXPECT_EQ(log.Count("Ignored a write of PlayerState.Money: this peer does not own the entity"),
              1);
    // Time for a wrongly accepted write to travel, had there been one.
    cluster->Step(20);
    EXPECT_EQ(p->GetComponent<TestPlayer>()->state().Money(), 250);
    EXPECT_EQ(On<TestPlayer>(b, id)->state().Money(), 250);
}

TEST_P(SessionTest, AnEqualValueRunsNoCallbackAnywhere) {
    NetWorld& a = cluster->Join();
    GameObject* p = a.net->Instantiate("Player");
    const NetId id = IdOf(p);
    auto* mine = p->GetComponent<TestPlayer>();
    mine->state().SetPlayerCostume(4);
    // Equal to the value just set, so no second callback. The same write is tried again below,
    // once the host has its copy, where it must not reach that copy as a change either.
    mine->state().SetPlayerCostume(4);
    ASSERT_TRUE(cluster->StepUntil([&] { return On<TestPlayer>(host(), id) != nullptr; }));
    cluster->Step(10);
    mine->state().SetPlayerCostume(4);
    cluster->Step(10);
    EXPECT_EQ(mine->costumes, std::vector<int>{4});
    EXPECT_EQ(On<TestPlayer>(host(), id)->costumes, std::vector<int>{4});
}

TEST_P(SessionTest, ATriggerRunsOncePerFiringOnTheOwnerAndOnEveryCopy) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    GameObject* p = a.net->Instantiate("Player");
    const NetId id = IdOf(p);
    ASSERT_TRUE(cluster->StepUntil([&] { return On<TestPlayer>(b, id) != nullptr; }));
    auto* mine = p->GetComponent<TestPlayer>();
    mine->state().Shoot();
    EXPECT_EQ(mine->shots, 1);  // the owner's own callback runs at once
    EXPECT_EQ(mine->state().ShootFrame(), a.engine->time().frameCount);
    cluster->Step(3);
    mine->state().Shoot();
    mine->state().Shoot();  // two firings in one tick still run twice
    // The test for exactly three also fails when a copy runs too many: a count that has passed 3
    // never matches and the wait runs out.
    ASSERT_TRUE(cluster->StepUntil([&] {
        return On<TestPlayer>(b, id)->shots == 3 && On<TestPlayer>(host(), id)->shots == 3;
    }));
    // Further rounds would show a firing that runs again because its state was sent more than
    // once.
    cluster->Step(30);
    EXPECT_EQ(mine->shots, 3);
    EXPECT_EQ(On<TestPlayer>(b, id)->shots, 3);
    EXPECT_EQ(On<TestPlayer>(host(), id)->shots, 3);
    // The bound animator got the "Shoot" parameter on a copy too.
    EXPECT_EQ(On<TestPlayer>(b, id)->gameObject().GetComponent<Animator>()->current(), "Fire");
}

// Lost updates fold many firings into the next count that arrives; every one of them runs.
TEST(SessionLoss, FiringsCoalescedByLostUpdatesAllRunOnTheCopy) {
    Log::SetPrintEnabled(false);
    Cluster cluster(Wire::Memory);
    cluster.StartHost();
    NetWorld& a = cluster.Join();
    GameObject* p = a.net->Instantiate("Player");
    const NetId id = IdOf(p);
    ASSERT_TRUE(cluster.StepUntil([&] { return On<TestPlayer>(cluster.host(), id) != nullptr; }));
    auto* mine = p->GetComponent<TestPlayer>();
    TestPlayer* copy = On<TestPlayer>(cluster.host(), id);
    // Far more than thirty rounds send, so no update gets through in the loop and the copy stays
    // at zero shots.
    cluster.memory->dropNextUnreliable = 1'000'000;
    for (int i = 0; i < 30; ++i) {
        mine->state().Shoot();
        cluster.Step();
    }
    cluster.memory->dropNextUnreliable = 0;
    EXPECT_EQ(copy->shots, 0);
    // Waiting for at least 30 ends the wait on an overshoot too; the exact comparison after
    // another 60 rounds then catches it.
    ASSERT_TRUE(cluster.StepUntil([&] { return copy->shots >= 30; }, 600));
    cluster.Step(60);
    EXPECT_EQ(copy->shots, 30);
    EXPECT_EQ(mine->shots, 30);
    Log::SetPrintEnabled(true);
}

TEST_P(SessionTest, ALateJoinerGetsEveryRowOfTheSharedLevelAndItsCallbacks) {
    GameObject* g = host().net->Instantiate(PrefabCatalog::InGameManagerPrefab);
    auto& gd = g->GetComponent<TestGlobalData>()->state();
    // Neighbouring rows differ, so a row stored at the wrong index is likely to show: row 7 holds
    // a hundred bytes of value 2, row 8 of value 3. Rows such as 0 and 5 consist of zero bytes,
    // which must survive as content and not end the string.
    for (int r = 0; r < 100; ++r) gd.SetvirtualLevelArray(r, std::string(100, char(r % 5)));
    gd.SetlevelIsReady(true);
    gd.SetplayersLoadedIn(1);
    GameObject* lobby = host().net->Instantiate("LobbyState");
    lobby->GetComponent<TestLobby>()->state().SetnumPlayers(1);
    lobby->GetComponent<TestLobby>()->state().Setusernames(0, "host");
    // Lets the host's changes go out while nobody listens, so the late joiner depends on being
    // given the current state, not on updates that were still waiting.
    cluster->Step(30);

    NetWorld& late = cluster->Join();
    const NetId id = IdOf(g);
    // Being connected does not mean that the entities are there yet.
    ASSERT_TRUE(cluster->StepUntil([&] { return On<TestGlobalData>(late, id) != nullptr; }));
    const GlobalDataState& copy = On<TestGlobalData>(late, id)->state();
    EXPECT_TRUE(copy.levelIsReady());
    for (int r = 0; r < 100; ++r)
        ASSERT_EQ(copy.virtualLevelArray(r), std::string(100, char(r % 5))) << r;
    EXPECT_EQ(On<TestGlobalData>(late, id)->readyCallbacks, 1);
    EXPECT_EQ(On<TestGlobalData>(late, id)->rowCallbacks, 100);
    // A late joiner's callbacks run for every value it missed, zeros included.
    EXPECT_EQ(On<TestLobby>(late, IdOf(lobby))->calls,
              (std::vector<std::string>{
                  "numPlayers=1", "activeMap=0", "usernames[0]=host",
                  "usernames[1]=", "usernames[2]=", "usernames[3]=", "difficulty=0", "time=0"}));
}

TEST_P(SessionTest, ANewLevelReachesConnectedPeersRowsFirstWithinARound) {
    NetWorld& a = cluster->Join();
    GameObject* g = host().net->Instantiate(PrefabCatalog::InGameManagerPrefab);
    const NetId id = IdOf(g);
    ASSERT_TRUE(cluster->StepUntil([&] { return On<TestGlobalData>(a, id) != nullptr; }));
    auto& copy = On<TestGlobalData>(a, id)->state();
    // Stays at -1 if the callback never runs, which tells that apart from a callback that found no
    // finished row.
    int rowsWhenReady = -1;
    // Counts the finished rows at the moment the flag changes. A game reads the level on this
    // callback, so a flag that overtook even one row would give 99 or fewer.
    copy.Subscribe("levelIsReady", [&] {
        rowsWhenReady = 0;
        for (int r = 0; r < 100; ++r)
            rowsWhenReady += copy.virtualLevelArray(r) == std::string(100, '\2');
    });
    auto& gd = g->GetComponent<TestGlobalData>()->state();
    for (int r = 0; r < 100; ++r) gd.SetvirtualLevelArray(r, std::string(100, '\2'));
    gd.SetlevelIsReady(true);
    const std::int64_t start = host().engine->time().frameCount;
    ASSERT_TRUE(cluster->StepUntil([&] { return copy.levelIsReady(); }));
    EXPECT_EQ(rowsWhenReady, 100);
    // Frames measure the delay only on the memory wire. Over ENet a round sleeps and delivery
    // takes real time, so the number of frames says little there.
    if (GetParam() == Wire::Memory) {
        // In these few frames all 100 rows of 100 bytes, 10,000 bytes in total, have to arrive
        // along with the flag.
        EXPECT_LE(host().engine->time().frameCount - start, 6);
    }
}

TEST_P(SessionTest, EventsReachEveryPeerTheSenderIncludedInEachSendersOrder) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    for (int i = 0; i < 10; ++i) {
        SpawnPowerUpTextEvent e;
        e.message = "a" + std::to_string(i);
        a.net->Send(e);
        SpawnPowerUpTextEvent h;
        h.message = "h" + std::to_string(i);
        host().net->Send(h);
    }
    // Ten events from each of two senders, with each sender hearing its own as well.
    auto all = [](NetWorld& w) { return w.recorder->events.size() == 20; };
    ASSERT_TRUE(cluster->StepUntil([&] { return all(host()) && all(a) && all(b); }));
    for (NetWorld* w : {&host(), &a, &b}) {
        // Order is promised per sender only. How the two streams interleave may differ from peer
        // to peer, so the lines are split by the sender's number before they are compared.
        std::vector<std::string> fromA, fromHost;
        for (const std::string& line : w->recorder->events)
            (line.starts_with("1: ") ? fromA : fromHost).push_back(line);
        // With 20 lines in total this also fixes fromHost at ten, which keeps the indexing below
        // in range.
        ASSERT_EQ(fromA.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(fromA[i], "1: [SpawnPowerUpTextEvent message=a" + std::to_string(i) + "]");
            EXPECT_EQ(fromHost[i], "0: [SpawnPowerUpTextEvent message=h" + std::to_string(i) + "]");
        }
    }
}

TEST_P(SessionTest, AnEventsEntityReferenceResolvesToEachPeersOwnCopy) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    a.engine->settings().SetString("username", "ann");
    PlayerConnectedEvent hello;
    hello.username = "ann";
    a.net->Send(hello);
    GameObject* p = a.net->Instantiate("Player");
    PlaceItemEvent e;
    e.ItemName = "Barricade";
    e.DesiredPosition = {2, -1, 4};
    e.Username = "ann";
    e.PlayerEntity = p;
    a.net->Send(e);  // right after the creation: the creation still arrives first
    ASSERT_TRUE(cluster->StepUntil([&] { return b.recorder->lastPlaceItemEntity != nullptr; }));
    const NetId id = IdOf(p);
    // The same id stands for a different GameObject on each peer, so the pointer is compared with
    // b's own copy and not with p.
    EXPECT_EQ(b.recorder->lastPlaceItemEntity, &b.net->FindEntity(id)->gameObject());
    ASSERT_TRUE(
        cluster->StepUntil([&] { return host().recorder->lastPlaceItemEntity != nullptr; }));
    EXPECT_EQ(host().recorder->lastPlaceItemEntity, &host().net->FindEntity(id)->gameObject());
    EXPECT_EQ(b.recorder->events.back(),
              "1: [PlaceItemEvent ItemName=Barricade DesiredPosition=(2, -1, 4) Username=ann "
              "PlayerEntity=Player " +
                  id.ToString() + "]");
}

TEST_P(SessionTest, TheHostLoadsASceneOnEveryPeerAndOnLateJoiners) {
    NetWorld& a = cluster->Join();
    host().net->LoadScene("GameScene");
    ASSERT_TRUE(cluster->StepUntil([&] { return a.recorder->scenesLoaded.size() == 1; }));
    EXPECT_EQ(a.engine->activeSceneName(), "GameScene");
    // The host learns that a client has loaded the scene from that client, later than the client
    // itself, hence a wait of its own.
    ASSERT_TRUE(cluster->StepUntil([&] { return host().recorder->remoteScenes.size() == 1; }));
    EXPECT_EQ(host().recorder->scenesLoaded, std::vector<std::string>{"GameScene"});
    EXPECT_EQ(host().recorder->remoteScenes, std::vector<std::string>{"1: GameScene"});

    GameObject* z = host().net->Instantiate("Zombie");  // created in the new scene
    NetWorld& late = cluster->Join();
    // The late joiner has to load the scene before it creates the zombie, because a scene load
    // removes the entities that exist at that time.
    ASSERT_TRUE(cluster->StepUntil([&] { return late.net->FindEntity(IdOf(z)) != nullptr; }));
    EXPECT_EQ(late.engine->activeSceneName(), "GameScene");
    EXPECT_EQ(late.recorder->scenesLoaded, std::vector<std::string>{"GameScene"});

    a.net->LoadScene("Menu");  // only the host decides
    // Gives a scene change time to show if the client's call had an effect.
    cluster->Step(10);
    EXPECT_EQ(host().engine->activeSceneName(), "GameScene");
}

TEST_P(SessionTest, AClientThatLeavesTakesItsEntitiesWithItAndTheRestPlayOn) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    GameObject* pa = a.net->Instantiate("Player");
    GameObject* pb = b.net->Instantiate("Player");
    const NetId ida = IdOf(pa), idb = IdOf(pb);
    ASSERT_TRUE(
        cluster->StepUntil([&] { return b.net->FindEntity(ida) && host().net->FindEntity(idb); }));
    // Taken while b's copy is alive; once the entity is gone the reference must give null instead
    // of the old pointer.
    EntityRef ref(&b.net->FindEntity(ida)->gameObject());

    a.net->Shutdown();
    ASSERT_TRUE(cluster->StepUntil(
        [&] { return !b.net->FindEntity(ida) && !host().net->FindEntity(ida); }));
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(host().recorder->disconnects,
              std::vector<std::string>{"1: The player left the session"});
    EXPECT_TRUE(b.net->IsConnected());
    EXPECT_TRUE(host().net->FindEntity(idb));

    // The departure of a must not disturb b's link: its updates still have to reach the host.
    pb->GetComponent<TestPlayer>()->state().SetScore(7);
    ASSERT_TRUE(
        cluster->StepUntil([&] { return On<TestPlayer>(host(), idb)->state().Score() == 7; }));
}

TEST_P(SessionTest, WhenTheHostGoesEveryClientsSessionEndsWithAReason) {
    NetWorld& a = cluster->Join();
    NetWorld& b = cluster->Join();
    GameObject* z = host().net->Instantiate("Zombie");
    ASSERT_TRUE(cluster->StepUntil(
        [&] { return a.net->FindEntity(IdOf(z)) && b.net->FindEntity(IdOf(z)); }));
    host().net->Shutdown();
    // The clients do not call Shutdown; their sessions have to end by themselves when the host
    // leaves.
    ASSERT_TRUE(cluster->StepUntil([&] { return !a.net->IsRunning() && !b.net->IsRunning(); }));
    for (NetWorld* w : {&a, &b}) {
        EXPECT_EQ(w->recorder->disconnects,
                  std::vector<std::string>{"0: The host left the game"});
        EXPECT_TRUE(w->net->entities().empty());
        // The objects have to go as well, not just the session's list of entities.
        EXPECT_EQ(w->engine->FindComponent<TestEnemy>(), nullptr);
    }
}

TEST_P(SessionTest, AFullSessionRefusesAJoinWithAReason) {
    for (int i = 0; i < 3; ++i) cluster->Join();
    // The host and three clients fill the session. Add is used because Join would wait for an
    // admission that never comes. The cluster's ENet transports are created with 8 slots, so the
    // connection itself still succeeds and the session can give its reason.
    NetWorld& fifth = cluster->Add();
    ASSERT_TRUE(cluster->StepUntil([&] { return !fifth.recorder->connectFailures.empty(); }));
    EXPECT_EQ(fifth.recorder->connectFailures, std::vector<std::string>{"The session is full"});
    EXPECT_FALSE(fifth.net->IsRunning());
    EXPECT_EQ(host().net->connections().size(), 3u);
}

TEST_P(SessionTest, OnlyTheOwnerDestroysAnEntity) {
    NetWorld& a = cluster->Join();
    GameObject* z = host().net->Instantiate("Zombie");
    const NetId id = IdOf(z);
    ASSERT_TRUE(cluster->StepUntil([&] { return a.net->FindEntity(id) != nullptr; }));
    // Called on a's own copy. The request must change nothing on either side: the host keeps its
    // zombie and a keeps its copy.
    a.net->Destroy(a.net->FindEntity(id)->gameObject());
    cluster->Step(10);
    EXPECT_NE(host().net->FindEntity(id), nullptr);
    EXPECT_NE(a.net->FindEntity(id), nullptr);
    host().net->Destroy(*z);
    ASSERT_TRUE(cluster->StepUntil([&] { return a.net->FindEntity(id) == nullptr; }));
}

TEST_P(SessionTest, JoiningWhereNoSessionIsFailsWithAReason) {
    NetWorld w;
    NetConfig quick;
    quick.connectTimeoutMs = 500;
    // Installs a second session with a short connect timeout, and net must point to that one from
    // here on. The recorder belongs to the engine and stays in use.
    w.net = &InstallNetSession(*w.engine, quick);
    const std::string nowhere =
        GetParam() == Wire::Memory ? "nowhere" : "127.0.0.1:" + std::to_string(FreeUdpPort());
    ASSERT_TRUE(w.net->StartClient(cluster->NewTransport(), nowhere));
    ASSERT_TRUE(cluster->StepUntil([&] {
        // This world is not a peer of the cluster, so the cluster does not step it. The condition
        // is asked once a round, which keeps it in pace with the others.
        w.engine->Step();
        return !w.recorder->connectFailures.empty();
    }));
    EXPECT_EQ(w.recorder->connectFailures,
              std::vector<std::string>{"No session answered at " + nowhere});
    EXPECT_FALSE(w.net->IsRunning());
}

TEST(SinglePlayer, IsAHostWithoutClientsRunningTheSameCode) {
    Log::SetPrintEnabled(false);
    NetWorld w;
    // Takes neither a transport nor an address, yet the peer must own what it creates and get its
    // events and callbacks just as a host does.
    ASSERT_TRUE(w.net->StartSinglePlayer());
    EXPECT_TRUE(w.net->IsServer());
    EXPECT_TRUE(w.net->IsSinglePlayer());
    EXPECT_FALSE(w.net->IsClient());
    GameObject* p = w.net->Instantiate(PrefabCatalog::Player);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->GetComponent<TestPlayer>()->isOwner());
    EXPECT_EQ(p->GetComponent<TestPlayer>()->attached, 1);
    // A listener that is not active hears nothing.
    GameObject& idle = w.engine->CreateObject("idle");
    Recorder& deaf = idle.AddComponent<Recorder>();
    // Made inactive before the event is sent, so its empty list shows that delivery skips inactive
    // objects.
    idle.SetActive(false);
    EndGameEvent end;
    end.Send(*w.engine);
    w.engine->Step();
    EXPECT_EQ(w.recorder->started, 1);
    EXPECT_EQ(w.recorder->events, std::vector<std::string>{"0: [EndGameEvent]"});
    EXPECT_TRUE(deaf.events.empty());
    w.net->LoadScene("GameScene");
    // One step is enough for the scene load to finish and be reported. The recorder can still hear
    // it because its object survives scene loads, unlike the player.
    w.engine->Step();
    EXPECT_EQ(w.recorder->scenesLoaded, std::vector<std::string>{"GameScene"});
    EXPECT_EQ(w.engine->FindComponent<TestPlayer>(), nullptr);  // the scene load took it
    EXPECT_TRUE(w.net->entities().empty());
    w.net->Shutdown();
    w.engine->Step();
    EXPECT_EQ(w.recorder->shutdowns, 1);
    Log::SetPrintEnabled(true);
}

// The wire's name becomes the end of the test's name, as in
// Wires/SessionTest.OnlyTheOwnerDestroysAnEntity/Enet, so a failure shows which transport it
// happened on.
INSTANTIATE_TEST_SUITE_P(Wires, SessionTest, ::testing::Values(Wire::Memory, Wire::Enet),
                         [](const auto& info) { return WireName(info.param); });

}  // namespace
}  // namespace quarrow::test
