// The host refuses what a client may not send: updates, creations and destructions of entities
// it does not own, events only the host raises, names that are not its own, repeated votes,
// and malformed packets. On both transports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/RawPeer.h"
#include "netmodel/EnemyState.h"
#include "netmodel/ItemState.h"
#include "netmodel/PlayerName.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow::test {
namespace {

// The object must carry a NetEntity; there is no check for a missing one.
NetId IdOf(GameObject* o) {
    return o->GetComponent<NetEntity>()->id();
}

// Three parties share a session: the host, an ordinary client called ann, and a raw peer that
// sends hand-made messages an ordinary client would not. Tests send something through the raw
// peer, then read the host's refusal counters and the event logs of the host and ann.
class AuthorityTest : public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        cluster = std::make_unique<Cluster>(GetParam());
        // Set before the host starts, so that the name is already taken when a test tries to join
        // with it.
        host().engine->settings().SetString("username", "hostess");
        cluster->StartHost();
        ann = &cluster->Join();
        raw = std::make_unique<RawPeer>(*cluster);
        // Messages sent before admission would test something else, so setup does not finish until
        // the host has let the raw peer in.
        ASSERT_TRUE(Until([&] { return raw->admitted(); }));
    }
    void TearDown() override { Log::SetPrintEnabled(true); }

    NetWorld& host() { return cluster->host(); }
    // Pumps the raw peer before each check, so conditions can read what it has received, such as
    // refusals and goodbyes.
    bool Until(const std::function<bool()>& done) {
        return cluster->StepUntil([&] {
            raw->Pump();
            return done();
        });
    }
    // Runs a fixed number of rounds rather than waiting for a condition. Tests use it where
    // something must not happen, to give it time to happen anyway.
    void Settle(int rounds = 30) {
        for (int i = 0; i < rounds; ++i) {
            raw->Pump();
            cluster->Step();
        }
    }
    // Introduces the raw peer to the session. An accepted call adds one event to the logs, which
    // later counts in the tests include.
    void Name(const std::string& name) {
        PlayerConnectedEvent e;
        e.username = name;
        raw->SendEvent(e);
        Settle();
    }
    // A creation of the raw peer's own Player (or another template / id).
    void Create(int prefabId, NetId id) {
        // The state type has to fit the prefab, so that a refusal is about who creates what.
        // Anything other than a Zombie is sent with the player's state.
        const StateType& type =
            prefabId == PrefabCatalog::Zombie ? EnemyState::Type() : PlayerState::Type();
        CreateMessage m;
        m.id = id;
        m.prefabId = prefabId;
        m.stateNumber = type.number();
        MessageWriter w;
        w.Create(m, type.schema());
        raw->SendReliable(w);
        Settle();
    }

    std::unique_ptr<Cluster> cluster;
    NetWorld* ann = nullptr;
    std::unique_ptr<RawPeer> raw;
};

TEST_P(AuthorityTest, UpdatesOfAnEntityFromAPeerThatDoesNotOwnItAreRefused) {
    GameObject* z = host().net->Instantiate("Zombie");
    const NetId id = IdOf(z);
    // Waits for both copies to exist; otherwise the check on ann's copy at the end would have
    // nothing to look at.
    ASSERT_TRUE(Until([&] { return ann->net->FindEntity(id) && !raw->created.empty(); }));
    EnemyState forged;
    forged.SetEnemyHealth(0.0f);
    raw->SendUpdate(id, forged, 1, 1);
    ASSERT_TRUE(Until([&] { return host().net->stats().refusedUpdates == 1; }));
    // Extra rounds, so that a forged value passed on by the host would have reached ann before the
    // health is compared.
    Settle();
    EXPECT_EQ(z->GetComponent<TestEnemy>()->state().EnemyHealth(), 100.0f);
    EXPECT_EQ(
        ann->net->FindEntity(id)->gameObject().GetComponent<TestEnemy>()->state().EnemyHealth(),
        100.0f);
}

TEST_P(AuthorityTest, ValuesThatAreNotNumbersAreRefusedAndTheNextGoodOneApplies) {
    // The raw peer owns this player, so the updates below can be refused for their values alone.
    Create(PrefabCatalog::Player, {raw->peer, 2});
    NetEntity* mine = host().net->FindEntity({raw->peer, 2});
    ASSERT_NE(mine, nullptr);
    auto* player = mine->gameObject().GetComponent<TestPlayer>();
    // Looks the index up by name, because updates address a property by its number. A negative
    // result means there is no such property.
    const int health = PlayerState::Type().schema().FindProperty("PlayerHealth");
    ASSERT_GE(health, 0);
    PlayerState values;
    std::uint16_t sequence = 1;
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        values.SetPlayerHealth(bad);
        // Each update takes the next sequence number: 1 and 2 carry the bad values and 3 the good
        // one, which therefore counts as newer.
        raw->SendUpdate(mine->id(), values, health, sequence++);
    }
    ASSERT_TRUE(Until([&] { return host().net->stats().refusedValues == 2; }));
    EXPECT_TRUE(std::isfinite(player->state().PlayerHealth()));
    values.SetPlayerHealth(42.0f);
    raw->SendUpdate(mine->id(), values, health, sequence++);
    ASSERT_TRUE(Until([&] { return player->state().PlayerHealth() == 42.0f; }));
}

TEST_P(AuthorityTest, AClientCreatesOnlyOneOfItsOwnPlayers) {
    // Each attempt breaks one rule at a time: a wrong prefab, then another peer's id. The third is
    // valid, and it makes the fourth fail as a second player.
    Create(PrefabCatalog::Zombie, {raw->peer, 1});
    Create(PrefabCatalog::Player, {ann->net->localPeer(), 77});  // another peer's id
    Create(PrefabCatalog::Player, {raw->peer, 2});               // accepted
    Create(PrefabCatalog::Player, {raw->peer, 3});               // a second one
    ASSERT_TRUE(Until([&] { return raw->refusals.size() == 3; }));
    EXPECT_EQ(host().net->stats().refusedCreations, 3);
    EXPECT_EQ(raw->refusals[0], "a client may create only its own Player, not Zombie");
    EXPECT_EQ(raw->refusals[1], "the id belongs to another peer");
    EXPECT_EQ(raw->refusals[2], "this client already has a Player");
    EXPECT_NE(host().net->FindEntity({raw->peer, 2}), nullptr);
    // Waiting for the accepted player to arrive at ann first gives the check for the refused one
    // some meaning.
    ASSERT_TRUE(Until([&] { return ann->net->FindEntity({raw->peer, 2}) != nullptr; }));
    EXPECT_EQ(ann->net->FindEntity({raw->peer, 3}), nullptr);
}

TEST_P(AuthorityTest, OnlyTheOwnerDestroysAnEntity) {
    GameObject* z = host().net->Instantiate("Zombie");
    Settle();
    MessageWriter w;
    // The message is well formed and names a live entity, so the only thing wrong with it is the
    // sender.
    w.Destroy({IdOf(z), {}});
    raw->SendReliable(w);
    ASSERT_TRUE(Until([&] { return host().net->stats().refusedDestructions == 1; }));
    // The zombie must survive on the host and on ann, which shows that the request was not passed
    // on either.
    EXPECT_NE(host().net->FindEntity(IdOf(z)), nullptr);
    EXPECT_NE(ann->net->FindEntity(IdOf(z)), nullptr);
}

TEST_P(AuthorityTest, EventsOnlyTheHostRaisesAreDroppedFromClients) {
    Name("rex");
    EndGameEvent end;
    SetLightingLate light;
    light.Lighting = 1;
    SendIntersceneGlobal map;
    map.MapInt = 3;
    map.Username = "ann";
    // The events have different types, so they are sent through base class pointers to share one
    // loop.
    for (NetEvent* e : std::initializer_list<NetEvent*>{&end, &light, &map}) raw->SendEvent(*e);
    ASSERT_TRUE(Until([&] { return host().net->stats().refusedEvents == 3; }));
    Settle();
    // The number before the colon is the sending peer. The introduction of rex is the single event
    // that either log may hold.
    for (NetWorld* w : {&host(), ann})
        EXPECT_EQ(w->recorder->events,
                  std::vector<std::string>{"2: [PlayerConnectedEvent username=rex costume=0]"});
}

TEST_P(AuthorityTest, ANameAlreadyInTheSessionIsRefusedWithTheReason) {
    // This is the host's own name from setup, so the host counts as a member of the session when
    // names are compared.
    Name("hostess");
    ASSERT_TRUE(Until([&] { return raw->disconnected; }));
    EXPECT_EQ(raw->goodbyes,
              std::vector<std::string>{"The name \"hostess\" is already in this session"});
    // The refused introduction must not reach the game as an event, even though the peer was told
    // the reason.
    EXPECT_TRUE(host().recorder->events.empty());
}

TEST_P(AuthorityTest, ANameLongerThanAnyPeerSendsIsRefused) {
    // Tests the limit from both sides. One character too many is dropped without ending the
    // connection, so the same peer can try again with a name that just fits.
    Name(std::string(kMaxPlayerNameLength + 1, 'r'));
    EXPECT_EQ(host().net->stats().refusedEvents, 1);
    EXPECT_TRUE(host().recorder->events.empty());
    Name(std::string(kMaxPlayerNameLength, 'r'));  // the longest a name can be
    ASSERT_TRUE(Until([&] { return host().recorder->events.size() == 1; }));
    EXPECT_FALSE(raw->disconnected);
}

TEST_P(AuthorityTest, AClientThatTakesAnotherClientsNameIsDisconnectedAndTold) {
    PlayerConnectedEvent e;
    e.username = "ann";
    ann->net->Send(e);
    // The host must have taken ann's name before the second client claims it; otherwise it would
    // be open which of the two is the duplicate.
    ASSERT_TRUE(Until([&] { return host().recorder->events.size() == 1; }));
    NetWorld& copycat = cluster->Join();
    copycat.net->Send(e);
    // An ordinary client stops running once it is turned away, and its log keeps the reason given
    // by the host.
    ASSERT_TRUE(Until([&] { return !copycat.net->IsRunning(); }));
    EXPECT_EQ(copycat.recorder->disconnects,
              std::vector<std::string>{"0: The name \"ann\" is already in this session"});
}

TEST_P(AuthorityTest, EventsMustCarryTheSendersOwnNameAndPlayer) {
    Name("rex");
    GameObject* annPlayer = ann->net->Instantiate("Player");
    Create(PrefabCatalog::Player, {raw->peer, 1});
    ChangedCostumeEvent costume;
    costume.username = "ann";
    PlaceItemEvent steal;
    steal.ItemName = "Barricade";
    steal.Username = "rex";
    // Here the name is the sender's own but the player belongs to ann, so the entity is the one
    // thing to refuse.
    steal.PlayerEntity = EntityRef::FromId(IdOf(annPlayer));
    // Differs from the refused event in the player alone, which pins the refusal to that field.
    PlaceItemEvent own = steal;
    own.PlayerEntity = EntityRef::FromId({raw->peer, 1});
    LoadedInEvent loaded;
    loaded.Username = "ann";
    for (NetEvent* e : std::initializer_list<NetEvent*>{&costume, &steal, &loaded, &own})
        raw->SendEvent(*e);
    // Two events are expected: the introduction of rex and the one valid placement. The other
    // three are refused.
    ASSERT_TRUE(Until([&] { return host().recorder->events.size() == 2; }));
    Settle();
    EXPECT_EQ(host().net->stats().refusedEvents, 3);
    EXPECT_TRUE(
        host().recorder->events.back().starts_with("2: [PlaceItemEvent ItemName=Barricade"));
    EXPECT_NE(host().recorder->lastPlaceItemEntity, nullptr);
}

TEST_P(AuthorityTest, AClientRemovesOnlyItsOwnBarricade) {
    Name("rex");
    // The host creates and owns both barricades, so network ownership cannot tell them apart. What
    // differs is the player name at the end of the item's name.
    auto barricade = [&](const std::string& owner) {
        GameObject* o = host().net->Instantiate("Barricade");
        auto& s = static_cast<ItemState&>(o->GetComponent<NetEntity>()->state());
        s.SetName("Barricade " + owner);
        return o;
    };
    GameObject* annsBarricade = barricade("ann");
    GameObject* rexsBarricade = barricade("rex");
    Settle();
    // Earlier refusals are subtracted, so the check below is about these two removals only.
    const int before = host().net->stats().refusedEvents;
    for (GameObject* item : {annsBarricade, rexsBarricade}) {
        RemoveItemEvent e;
        e.Item = EntityRef::FromId(IdOf(item));
        raw->SendEvent(e);
    }
    Settle();
    EXPECT_EQ(host().net->stats().refusedEvents, before + 1);
    ASSERT_FALSE(host().recorder->events.empty());
    EXPECT_NE(host().recorder->events.back().find("RemoveItemEvent"), std::string::npos);
}

TEST_P(AuthorityTest, PlayAgainCountsOncePerPeerAndSceneAndLevelReportsOncePerLevel) {
    Name("rex");
    PlayAgainEvent again;
    PlayerLoadedEvent loaded;
    for (int i = 0; i < 3; ++i) raw->SendEvent(again);
    for (int i = 0; i < 3; ++i) raw->SendEvent(loaded);
    Settle();
    // Three votes and three reports were sent. One of each counts, which leaves 2 + 2 = 4 refused.
    EXPECT_EQ(host().net->stats().refusedEvents, 4);

    // The host publishes a new level: one more report counts.
    GameObject* g = host().net->Instantiate("InGameManagerPrefab");
    // Publishing a level allows one more report, so of the next two the second is refused and the
    // total goes from 4 to 5.
    g->GetComponent<TestGlobalData>()->state().SetlevelIsReady(true);
    raw->SendEvent(loaded);
    raw->SendEvent(loaded);
    Settle();
    EXPECT_EQ(host().net->stats().refusedEvents, 5);
    // A new scene: a new vote counts.
    host().net->LoadScene("GameScene");
    Settle();
    raw->SendEvent(again);
    Settle();
    // Still 5, because changing the scene gave the peer a new vote.
    EXPECT_EQ(host().net->stats().refusedEvents, 5);
    int votes = 0;
    for (const std::string& line : host().recorder->events) votes += line == "2: [PlayAgainEvent]";
    // One vote from the first scene and one from the second.
    EXPECT_EQ(votes, 2);
}

TEST_P(AuthorityTest, AClientCannotSpeakForAnotherPeer) {
    Name("rex");
    SpawnPowerUpTextEvent e;
    e.message = "hi";
    // The packet claims to come from the host, but the log entry below must carry the number 2 of
    // the real sender.
    raw->SendEvent(e, /*claimedSender=*/kHostPeer);
    // The first of the two events is the introduction of rex.
    ASSERT_TRUE(Until([&] { return ann->recorder->events.size() == 2; }));
    EXPECT_EQ(ann->recorder->events.back(), "2: [SpawnPowerUpTextEvent message=hi]");
}

TEST_P(AuthorityTest, MalformedPacketsAreCountedAndDroppedAndTheSessionGoesOn) {
    const std::vector<std::vector<std::uint8_t>> junk = {
        {},                                      // empty
        {0xFF},                                  // a count with no messages
        {0x02, 0xFF, 0xFF, 0xFF},                // unknown message types
        std::vector<std::uint8_t>(70000, 0xAB),  // too large
    };
    for (const auto& bytes : junk) raw->SendBytes(Channel::Reliable, bytes);
    raw->SendBytes(Channel::Unreliable, {0x01, 0x02});  // a truncated header
    Settle();
    // ENet refuses the oversized packet itself before it reaches us.
    EXPECT_GE(host().net->stats().malformedPackets, 4);
    SpawnPowerUpTextEvent e;
    e.message = "still here";
    raw->SendEvent(e);
    // No introduction was sent in this test, so the first event ann logs is this message.
    ASSERT_TRUE(Until([&] { return !ann->recorder->events.empty(); }));
    EXPECT_EQ(ann->recorder->events.back(), "2: [SpawnPowerUpTextEvent message=still here]");
}

// Runs each test above once per transport and puts the transport's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Wires, AuthorityTest, ::testing::Values(Wire::Memory, Wire::Enet),
                         [](const auto& info) { return WireName(info.param); });

}  // namespace
}  // namespace quarrow::test
