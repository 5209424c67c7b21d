// Hosting, listing and joining through the relay, with the game's session on top: the list
// follows the sessions, replication crosses the relay, refusals reach the player in words.
#include <gtest/gtest.h>

#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"
#include "relay/RelayRig.h"

namespace quarrow::test {
namespace {

class RelaySessions : public ::testing::Test {
protected:
    void SetUp() override { Log::SetPrintEnabled(false); }
    void TearDown() override {
        // The worlds and the relay are torn down while printing is still off, which keeps their
        // closing lines out of the test output. rig refers to nothing after this.
        rig_.reset();
        Log::SetPrintEnabled(true);
    }
    std::unique_ptr<RelayRig> rig_ = std::make_unique<RelayRig>();
    // Bound to *rig_, so it must be declared after rig_.
    RelayRig& rig = *rig_;
};

TEST_F(RelaySessions, APublishedSessionIsListedAndTheListFollowsItsPlayersAndItsGame) {
    RelayWorld& host = rig.Host("Friday");
    EXPECT_EQ(host.recorder->started, 1);
    EXPECT_EQ(host.net->publishedName(), "Friday");
    RelayWorld& ann = rig.Player();
    ASSERT_TRUE(rig.StepUntil([&] { return ann.LastList().size() == 1; }));
    const SessionInfo listed = ann.LastList()[0];
    // The relay chooses the id, so it is copied into the expected value and the comparison checks
    // the rest. The one player is the host, who takes a row of its own.
    EXPECT_EQ(listed, (SessionInfo{listed.id, "Friday", 1, 4, false, false}));
    // The session's own list and the one its listener was given must agree.
    EXPECT_EQ(ann.net->sessionList(), ann.LastList());
    EXPECT_NE(
        std::find(rig.log.begin(), rig.log.end(),
                  "Session " + std::to_string(listed.id) + " \"Friday\" opened for 4 players"),
        rig.log.end());

    RelayWorld& watcher = rig.Player();
    RelayWorld& bob = rig.Join("Friday");
    ASSERT_TRUE(bob.net->IsConnected());
    // The host and bob make 2; ann and watcher are connected to the relay but have joined no
    // session. at(0) throws on an empty list instead of reading past its end.
    ASSERT_TRUE(rig.StepUntil([&] { return watcher.LastList().at(0).players == 2; }));
    host.net->LoadScene("GameScene");
    ASSERT_TRUE(rig.StepUntil([&] { return watcher.LastList().at(0).inGame; }));
    EXPECT_EQ(watcher.LastList()[0].players, 2);
    EXPECT_FALSE(watcher.LastList()[0].full);
    EXPECT_TRUE(ann.lists->lists.size() >= 2);  // ann never joined: she hears every change
}

TEST_F(RelaySessions, AHostAndTwoPlayersReplicateEntitiesAndEventsThroughTheRelay) {
    RelayWorld& host = rig.Host("Friday");
    RelayWorld& ann = rig.Join("Friday");
    RelayWorld& bob = rig.Join("Friday");
    ASSERT_TRUE(rig.StepUntil([&] { return host.recorder->connected.size() == 2; }));
    // Peers are numbered in the order they join. 0 is the host, which is why its event is recorded
    // below with the prefix "0: ".
    EXPECT_EQ(ann.net->localPeer(), 1);
    EXPECT_EQ(bob.net->localPeer(), 2);

    // A client's entity reaches the host and the other client (state on the unreliable
    // channel, creation on the reliable one), and so does a host's event.
    GameObject* p = ann.net->Instantiate(PrefabCatalog::Player);
    const NetId id = p->GetComponent<NetEntity>()->id();
    p->GetComponent<TestPlayer>()->state().SetMoney(250);
    SpawnPowerUpTextEvent e;
    e.message = "hello";
    host.net->Send(e);
    auto money = [&](RelayWorld& w) {
        // The same id finds the copy in each world. It is null until the creation arrives, and the
        // money may follow later, so the wait needs both.
        NetEntity* copy = w.net->FindEntity(id);
        return copy && copy->gameObject().GetComponent<TestPlayer>()->state().Money() == 250;
    };
    ASSERT_TRUE(rig.StepUntil([&] { return money(host) && money(bob); }));
    const std::string heard = "0: [SpawnPowerUpTextEvent message=hello]";
    ASSERT_TRUE(rig.StepUntil(
        [&] { return !ann.recorder->events.empty() && !bob.recorder->events.empty(); }));
    EXPECT_EQ(ann.recorder->events.back(), heard);
    EXPECT_EQ(bob.recorder->events.back(), heard);
    // Shows that the traffic crossed the relay, and the next check that the relay found none of it
    // malformed.
    EXPECT_GT(rig.relay.stats().packetsForwarded, 0u);
    EXPECT_EQ(rig.relay.stats().malformedPackets, 0u);
}

TEST_F(RelaySessions, AFifthPlayerIsRefusedInWordsAndStaysOnTheList) {
    RelayWorld& host = rig.Host("Friday");
    // The host fills one of the four rows, so three joins fill the session.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.Join("Friday").net->IsConnected());
    ASSERT_TRUE(rig.StepUntil([&] { return host.recorder->connected.size() == 3; }));
    RelayWorld& fifth = rig.Player();
    ASSERT_TRUE(
        rig.StepUntil([&] { return !fifth.LastList().empty() && fifth.LastList()[0].full; }));
    EXPECT_EQ(fifth.LastList()[0].players, 4);
    // True means that the request was made, not that it was granted; the refusal arrives later as
    // a connect failure.
    ASSERT_TRUE(fifth.net->JoinSession(rig.IdOf("Friday")));
    ASSERT_TRUE(rig.StepUntil([&] { return !fifth.recorder->connectFailures.empty(); }));
    EXPECT_EQ(fifth.recorder->connectFailures, std::vector<std::string>{"The session is full"});
    // A refused join leaves the client connected to the relay, free to pick another session.
    EXPECT_TRUE(fifth.net->IsRunning());
    // Still on the list: a change reaches it.
    rig.Host("Saturday");
    ASSERT_TRUE(rig.StepUntil([&] { return fifth.LastList().size() == 2; }));
}

TEST_F(RelaySessions, ARunningGameTakesSpectatorsUpToTheBound) {
    RelayWorld& host = rig.Host("Friday");
    host.net->LoadScene("GameScene");
    // The relay must know that the game is running before anyone joins, or the first to join could
    // be taken as a player and not as a spectator.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.relay.Sessions().at(0).inGame; }));
    RelayWorld& watcher = rig.Join("Friday");
    ASSERT_TRUE(watcher.net->IsConnected());
    // The spectator loads no scene itself; the session brings it to the host's.
    ASSERT_TRUE(rig.StepUntil([&] { return watcher.engine->activeSceneName() == "GameScene"; }));
    EXPECT_EQ(rig.relay.Sessions().at(0).players, 1);  // a spectator takes no roster row
    EXPECT_TRUE(rig.relay.Sessions().at(0).full);      // the test relay takes one spectator
    RelayWorld& second = rig.Join("Friday");
    // Join returns on a refusal as well, so the failure is already recorded and needs no further
    // wait.
    EXPECT_EQ(second.recorder->connectFailures, std::vector<std::string>{"The session is full"});
}

TEST_F(RelaySessions, WhenTheHostLeavesItsPlayersAreToldAndTheSessionGoes) {
    RelayWorld& host = rig.Host("Friday");
    RelayWorld& ann = rig.Join("Friday");
    RelayWorld& late = rig.Player();
    ASSERT_TRUE(rig.StepUntil([&] { return late.LastList().size() == 1; }));
    // Kept now, because once the session has gone IdOf can no longer find it by name.
    const std::uint32_t id = late.LastList()[0].id;
    host.net->Shutdown();
    ASSERT_TRUE(rig.StepUntil([&] { return !ann.net->IsRunning(); }));
    EXPECT_EQ(ann.recorder->disconnects, std::vector<std::string>{"0: The host left the game"});
    // late has already heard a list with one session, so an empty one here means that the session
    // was removed, not that no list has come.
    ASSERT_TRUE(rig.StepUntil([&] { return late.LastList().empty(); }));
    EXPECT_NE(std::find(rig.log.begin(), rig.log.end(),
                        "Session " + std::to_string(id) + " \"Friday\" closed: its host left"),
              rig.log.end());
    // Joining the session that has gone, from a list that still showed it.
    ASSERT_TRUE(late.net->JoinSession(id));
    ASSERT_TRUE(rig.StepUntil([&] { return !late.recorder->connectFailures.empty(); }));
    EXPECT_EQ(late.recorder->connectFailures,
              std::vector<std::string>{"The session no longer exists"});
}

TEST_F(RelaySessions, APlayerWhoLeavesFreesItsRowAndTheHostHearsIt) {
    RelayWorld& host = rig.Host("Friday");
    RelayWorld& ann = rig.Join("Friday");
    // Waits for the relay to count ann, so that the 1 at the end is a row given back and not one
    // that was never taken.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.relay.Sessions().at(0).players == 2; }));
    ann.net->Shutdown();
    ASSERT_TRUE(rig.StepUntil([&] { return !host.recorder->disconnects.empty(); }));
    EXPECT_EQ(host.recorder->disconnects,
              std::vector<std::string>{"1: The player left the session"});
    // Read without another wait: the relay must have freed the row by the time the host hears of
    // the departure.
    EXPECT_EQ(rig.relay.Sessions().at(0).players, 1);
}

TEST_F(RelaySessions, AHostWhoseSessionTheRelayWillNotListHearsWhy) {
    // s0, s1 and s2 use up the three sessions allowed per address while the relay's total of four
    // still has room, so the refusal below can only concern the address.
    for (int i = 0; i < TestLimits().maxSessionsPerAddress; ++i) rig.Host("s" + std::to_string(i));
    // StartHost, because Host would wait for a listing that does not come and fail the test.
    RelayWorld& w = rig.StartHost("One too many");
    ASSERT_TRUE(rig.StepUntil([&] { return !w.recorder->connectFailures.empty(); }));
    EXPECT_EQ(w.recorder->connectFailures,
              std::vector<std::string>{"Too many sessions from this address"});
    // Being refused a listing does not end the host's own session.
    EXPECT_TRUE(w.net->IsRunning());
}

TEST_F(RelaySessions, NoRelayAtTheAddressIsAFailedStartInWords) {
    // A world outside the rig, so the loop below can step it alone without servicing the closed
    // relay.
    RelayWorld w;
    const std::string nobody = "127.0.0.1:" + std::to_string(rig.relay.port());
    rig.relay.Close();  // the port is ours and now nobody answers there
    // Starting succeeds because nobody has been asked yet; the failure comes once the connect
    // timeout of 1000 ms has run out, well within the 10 seconds allowed.
    ASSERT_TRUE(w.net->StartRelayClient(nobody));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w.recorder->connectFailures.empty() && std::chrono::steady_clock::now() < deadline)
        w.engine->Step();
    EXPECT_EQ(w.recorder->connectFailures,
              std::vector<std::string>{"No relay answered at " + nobody});
    EXPECT_FALSE(w.net->IsRunning());
    EXPECT_EQ(w.recorder->started, 0);
}

TEST(RelayAddress, AnEmptySettingIsLoopbackAndAMissingPortIsTheRelayPort) {
    RelayWorld w;
    // Taken from the config, so the test holds whatever the default port is.
    const std::string port = std::to_string(w.net->config().relayPort);
    EXPECT_EQ(w.net->RelayAddressFor(""), "127.0.0.1:" + port);
    EXPECT_EQ(w.net->RelayAddressFor("192.168.1.20"), "192.168.1.20:" + port);
    // An address that names its port comes back unchanged, its host name still a name.
    EXPECT_EQ(w.net->RelayAddressFor("relay.example.org:4000"), "relay.example.org:4000");
}

}  // namespace
}  // namespace quarrow::test
