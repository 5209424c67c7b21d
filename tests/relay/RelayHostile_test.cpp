// The relay faces the internet: what it does with peers that do not follow its protocol.
#include <gtest/gtest.h>

#include <random>

#include "net/RelayTransport.h"
#include "platform/core/Log.h"
#include "relay/RelayRig.h"

namespace quarrow::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a publish request: the kind byte, the player count as one byte, then the name. Counts
// above 255 would wrap in the cast, so the tests stay below that.
Bytes Publish(std::string_view name, int maxPlayers = 4) {
    return RelayWriter(RelayKind::Publish).U8(std::uint8_t(maxPlayers)).Text(name).Take();
}

// Reads the text of a refusal, stepping over the kind byte in front of it. A null packet gives
// "(none)", so a test can compare the result directly whether or not a refusal came.
std::string ReasonIn(const Bytes* packet) {
    if (!packet) return "(none)";
    RelayReader r(*packet);
    r.U8();
    return r.Text(kMaxRelayReasonLength);
}

// Each test gets its own relay and rig, so the counters start afresh and no session carries over.
// Log printing is off while a test runs, because refused packets are the normal case here.
class RelayHostile : public ::testing::Test {
protected:
    void SetUp() override { Log::SetPrintEnabled(false); }
    void TearDown() override {
        // The rig goes while printing is still off, so its shutdown stays quiet too. The reference
        // rig is dangling from here on.
        rig_.reset();
        Log::SetPrintEnabled(true);
    }
    // The relay still does its work for someone who behaves.
    void ExpectStillServing(const std::string& name = "Still here") {
        // Hosts a session and joins it by name from a second world, which exercises publishing,
        // listing and joining together. The relay needs room for one more session and two more
        // connections when this is called.
        RelayWorld& host = rig.Host(name);
        EXPECT_TRUE(host.net->IsRunning());
        EXPECT_TRUE(rig.Join(name).net->IsConnected());
    }
    // Must be declared before rig, which is bound to the object it owns; members are initialised
    // in order of declaration.
    std::unique_ptr<RelayRig> rig_ = std::make_unique<RelayRig>();
    RelayRig& rig = *rig_;
};

TEST_F(RelayHostile, NothingIsReadOrAnsweredBeforeTheChallengeIsEchoed) {
    struct Case {
        const char* what;
        Bytes packet;
        std::uint8_t channel = 0;
        const char* why = "a packet before the challenge was answered";
    };
    const Case cases[] = {
        {"garbage", {0xFF, 0x00, 0x13}},
        {"an empty packet", {}, 0, "an empty packet"},
        {"a publish", Publish("Friday")},
        {"a list request", RelayWriter(RelayKind::Subscribe).Take()},
        {"a join", RelayWriter(RelayKind::Join).U32(1).Take()},
        {"data", RelayWriter(RelayKind::Data).U32(1).U8(7).Take(), 1},
        {"an answer off the reliable channel",
         RelayWriter(RelayKind::Answer).U64(0).U32(kRelayProtocolVersion).Take(), 1},
    };
    RelayProbe probe(rig);
    ASSERT_TRUE(probe.Connect());
    // The probe leaves the challenge unanswered, so all that follows is sent by a peer that has
    // not proved its address. The 9 bytes checked next are the kind and an eight-byte cookie.
    ASSERT_TRUE(rig.StepUntil([&] { return probe.Find(RelayKind::Challenge) != nullptr; }));
    // The challenge is the whole answer to a connect request, and far smaller than one.
    EXPECT_EQ(probe.Find(RelayKind::Challenge)->size(), 9u);
    for (const Case& c : cases) {
        // Read before sending, so the wait ends on this packet and not on an earlier one, and
        // lastMalformed then belongs to the row being checked.
        const auto before = rig.relay.stats().malformedPackets;
        probe.Send(c.packet, c.channel);
        ASSERT_TRUE(rig.StepUntil([&] { return rig.relay.stats().malformedPackets > before; }))
            << c.what;
        EXPECT_EQ(rig.relay.stats().lastMalformed, c.why) << c.what;
    }
    // No reply is expected, so there is nothing to wait for; the extra steps give an unwanted one
    // time to arrive.
    rig.StepFor(50);
    EXPECT_EQ(probe.received.size(), 1u);  // the challenge, and nothing for all of that
    EXPECT_TRUE(rig.relay.Sessions().empty());
    // Past the limit of malformed packets the connection goes.
    probe.Send({0xFF});
    ASSERT_TRUE(rig.StepUntil([&] { return probe.disconnected; }));
    EXPECT_EQ(probe.disconnectCode, std::uint32_t(RelayRefusal::Malformed));
    ExpectStillServing();
}

TEST_F(RelayHostile, AConnectionThatDoesNotEchoTheChallengeIsDropped) {
    // Three ways to fail: a wrong echo, no echo at all, and a different version value given on
    // connecting. The last is turned away before a challenge is sent, so it receives no packet.
    RelayProbe wrongCookie(rig), silent(rig), oldVersion(rig, "127.0.0.1", 0x51520001);
    ASSERT_TRUE(wrongCookie.Connect());
    ASSERT_TRUE(rig.StepUntil([&] { return wrongCookie.cookie != 0; }));
    // Flipping the lowest bit guarantees a value other than the one sent. The real cookie has to
    // have arrived first, hence the wait above.
    wrongCookie.Answer(wrongCookie.cookie ^ 1);
    ASSERT_TRUE(rig.StepUntil([&] {
        return wrongCookie.disconnected && silent.disconnected && oldVersion.disconnected;
    }));
    EXPECT_EQ(wrongCookie.disconnectCode, std::uint32_t(RelayRefusal::Challenge));
    EXPECT_EQ(silent.disconnectCode, std::uint32_t(RelayRefusal::Challenge));  // too late
    EXPECT_EQ(oldVersion.disconnectCode, std::uint32_t(RelayRefusal::Version));
    EXPECT_EQ(oldVersion.received.size(), 0u);
    EXPECT_EQ(rig.relay.stats().refusedConnections, 3u);
    ExpectStillServing();
}

TEST_F(RelayHostile, MalformedOrOutOfPlacePacketsAreCountedAndDropped) {
    struct Case {
        const char* what;
        Bytes packet;
        std::uint8_t channel = 0;
        const char* refusal = nullptr;  // the PublishRefused reason sent back, if any
    };
    const std::string longName(33, 'a');
    // Byte 0 is the kind and byte 1 the player count, so the name's length is at index 2. A value
    // of 30 promises far more than the three letters that follow.
    Bytes lying = Publish("abc");
    lying[2] = 30;  // a name length beyond the packet
    // Rows with a refusal text are counted as malformed and also answered, the others are only
    // counted. The control character's literal is split in two because "d" and "a" are hex digits
    // and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"an unknown kind", {0x7F, 1, 2}},
        {"a truncated join", {std::uint8_t(RelayKind::Join), 1, 2}},
        {"a second answer", RelayWriter(RelayKind::Answer).U64(1).U32(1).Take()},
        {"a name too long", Publish(longName), 0,
         "The session name must be 1 to 32 plain characters"},
        {"a name with a control character",
         Publish("Fri\x01"
                 "day"),
         0, "The session name must be 1 to 32 plain characters"},
        {"a name longer than its packet", lying, 0,
         "The session name must be 1 to 32 plain characters"},
        {"a game state from a peer in no session", RelayWriter(RelayKind::InGame).U8(1).Take()},
        {"a kick from a peer in no session", RelayWriter(RelayKind::Kick).U32(1).U32(3).Take()},
        {"data from a peer in no session", RelayWriter(RelayKind::Data).U8(1).Take(), 1},
        {"a list request off the reliable channel", RelayWriter(RelayKind::Subscribe).Take(), 1},
    };
    for (const Case& c : cases) {
        // A new connection for each row keeps the malformed packets from adding up to the limit at
        // which a peer is dropped.
        RelayProbe probe(rig);
        ASSERT_TRUE(probe.Ready()) << c.what;
        const auto before = rig.relay.stats().malformedPackets;
        probe.Send(c.packet, c.channel);
        ASSERT_TRUE(rig.StepUntil([&] { return rig.relay.stats().malformedPackets > before; }))
            << c.what;
        if (c.refusal) {
            ASSERT_TRUE(rig.StepUntil([&] { return probe.Find(RelayKind::PublishRefused); }));
            EXPECT_EQ(ReasonIn(probe.Find(RelayKind::PublishRefused)), c.refusal) << c.what;
        }
        EXPECT_FALSE(probe.disconnected) << c.what;  // one is not enough to be dropped
    }
    EXPECT_TRUE(rig.relay.Sessions().empty());
    ExpectStillServing();
}

TEST_F(RelayHostile, RandomGarbageOfEveryKindChangesNothing) {
    // A fixed seed gives the same packets on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::uint8_t kinds[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x81, 0x85, 0xFF};
    for (int round = 0; round < 20; ++round) {
        RelayProbe probe(rig);
        ASSERT_TRUE(probe.Ready());
        for (int i = 0; i < 10; ++i) {
            // Sizes run from 0 to 63. Empty packets are sent as well, and they are the reason for
            // the guard before the first byte is replaced.
            Bytes packet(random() % 64);
            for (std::uint8_t& b : packet) b = std::uint8_t(random());
            // A wholly random first byte would seldom hit a given kind; picking from the list
            // sends more of the garbage on to the code that reads the rest of the packet.
            if (!packet.empty()) packet[0] = kinds[random() % std::size(kinds)];
            probe.Send(packet, std::uint8_t(random() % 2));
        }
        rig.StepFor(10);
    }
    EXPECT_GT(rig.relay.stats().malformedPackets, 0u);
    // Random bytes may happen to form a proper publish request, so the session list need not be
    // empty, but a name that got in must still be valid.
    for (const SessionInfo& s : rig.relay.Sessions()) EXPECT_TRUE(ValidSessionName(s.name));
    ExpectStillServing();
}

TEST_F(RelayHostile, OversizedSessionInfoIsRefusedBeforeAnythingIsKept) {
    RelayProbe tooMany(rig), none(rig), huge(rig);
    for (RelayProbe* p : {&tooMany, &none, &huge}) ASSERT_TRUE(p->Ready());
    // Both counts fit the single byte they are sent in, so the relay sees 200 and 0 as written and
    // has to refuse them by range.
    tooMany.Send(Publish("Crowd", 200));
    none.Send(Publish("Nobody", 0));
    // A 10 MB name: far above the largest packet, so ENet refuses it before buffering it.
    Bytes tenMegabytes = Publish("x");
    tenMegabytes.resize(10 * 1024 * 1024, 'x');
    huge.Send(tenMegabytes);
    ASSERT_TRUE(rig.StepUntil([&] {
        return tooMany.Find(RelayKind::PublishRefused) && none.Find(RelayKind::PublishRefused);
    }));
    EXPECT_EQ(ReasonIn(tooMany.Find(RelayKind::PublishRefused)),
              "A session has at most 4 players here");
    rig.StepFor(300);
    EXPECT_EQ(huge.Find(RelayKind::Published), nullptr);
    EXPECT_EQ(huge.Find(RelayKind::PublishRefused), nullptr);  // it never reached the relay
    EXPECT_TRUE(rig.relay.Sessions().empty());
    // Two, for the counts of 200 and 0. The huge packet is not among them, which confirms that it
    // was not read as a publish request.
    EXPECT_EQ(rig.relay.stats().refusedPublishes, 2u);
    ExpectStillServing();
}

TEST_F(RelayHostile, AFloodOfConnectionsFromOneAddressTakesOnlyItsShare) {
    std::vector<std::unique_ptr<RelayProbe>> flood;
    for (int i = 0; i < 10; ++i) {
        // The loopback addresses stand in for separate machines, since the relay's share is
        // counted by address.
        flood.push_back(std::make_unique<RelayProbe>(rig, "127.0.0.5"));
        // Nothing calls Ready on these probes, so they have to answer the challenge by themselves
        // while the rig steps; otherwise they would be dropped for silence and not for their
        // number.
        flood.back()->autoAnswer = true;
    }
    rig.StepFor(300);
    int connected = 0;
    for (auto& p : flood) connected += p->connected && !p->disconnected ? 1 : 0;
    EXPECT_EQ(connected, TestLimits().maxConnectionsPerAddress);
    RelayProbe other(rig, "127.0.0.6");
    EXPECT_TRUE(other.Ready());  // another address is not held up
    flood.clear();
    ExpectStillServing();
}

TEST_F(RelayHostile, SessionsAreLimitedPerAddressAndInAll) {
    std::vector<std::unique_ptr<RelayProbe>> hosts;
    // Publishes from a new connection and returns the refusal, or "(none)" if the session was
    // accepted. The probes stay in hosts because a session ends when its host goes. EXPECT is used
    // since ASSERT returns nothing and cannot stand in a lambda that returns a string.
    auto publish = [&](const std::string& from, const std::string& name) {
        hosts.push_back(std::make_unique<RelayProbe>(rig, from));
        RelayProbe& p = *hosts.back();
        EXPECT_TRUE(p.Ready());
        p.Send(Publish(name));
        EXPECT_TRUE(rig.StepUntil(
            [&] { return p.Find(RelayKind::Published) || p.Find(RelayKind::PublishRefused); }));
        return ReasonIn(p.Find(RelayKind::PublishRefused));
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(publish("127.0.0.7", "s" + std::to_string(i)), "(none)");
    // Three sessions exist at this point and a fourth still fits, as the next line shows, so this
    // refusal comes from the limit per address. The fifth request comes from an address with no
    // session and meets the overall limit of four.
    EXPECT_EQ(publish("127.0.0.7", "s3"), "Too many sessions from this address");
    EXPECT_EQ(publish("127.0.0.8", "t0"), "(none)");
    EXPECT_EQ(publish("127.0.0.9", "u0"), "The relay has no room for more sessions");
    EXPECT_EQ(rig.relay.Sessions().size(), 4u);
    hosts.front().reset();  // one host leaves: its room is free again
    // The relay learns of the departure only while the rig steps, so publishing at once could
    // still find it full.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.relay.Sessions().size() == 3; }));
    EXPECT_EQ(publish("127.0.0.9", "u1"), "(none)");
}

TEST_F(RelayHostile, AFloodOfPacketsIsCutToTheRateAndAReliableFloodIsDropped) {
    RelayProbe host(rig), player(rig);
    // The player has to be inside a session before the flood, since data from a peer in no session
    // counts as malformed and would test a different rule.
    ASSERT_TRUE(host.Ready() && player.Ready());
    host.Send(Publish("Friday"));
    ASSERT_TRUE(rig.StepUntil([&] { return rig.IdOf("Friday") != 0; }));
    player.Send(RelayWriter(RelayKind::Join).U32(rig.IdOf("Friday")).Take());
    ASSERT_TRUE(rig.StepUntil([&] { return host.Find(RelayKind::PeerJoined) != nullptr; }));

    for (int i = 0; i < 3000; ++i)
        player.Send(RelayWriter(RelayKind::Data).U32(i).Take(), 1, false);
    rig.StepFor(300);
    // A copy, so both checks below look at the same moment.
    const RelayStats s = rig.relay.stats();
    EXPECT_GT(s.rateLimited, 0u);
    // An upper bound with slack for timing: twice the allowance for one second, plus 200. Without
    // a limit, up to 3000 packets could be forwarded.
    EXPECT_LE(s.packetsForwarded, 2u * TestLimits().maxPacketsPerSecond + 200u);
    EXPECT_FALSE(player.disconnected);  // unreliable packets are just dropped

    // The same load as before with only the channel changed to the reliable one, which shows that
    // the channel decides between dropping packets and dropping the peer.
    for (int i = 0; i < 3000; ++i)
        player.Send(RelayWriter(RelayKind::Data).U32(i).Take(), 0, false);
    ASSERT_TRUE(rig.StepUntil([&] { return player.disconnected; }));
    EXPECT_EQ(player.disconnectCode, std::uint32_t(RelayRefusal::TooFast));
    ASSERT_TRUE(rig.StepUntil([&] { return host.Find(RelayKind::PeerLeft) != nullptr; }));
    ExpectStillServing();
}

// Past the relay's challenge, a player that joins a session and never says hello to its host
// does not keep a place there: the host drops it, and a real player still gets in.
TEST_F(RelayHostile, APlayerThatJoinsAndNeverSaysHelloIsDroppedByTheHost) {
    RelayWorld& host = rig.Host("Quiet");
    // A bare transport with no game networking on top of it, so it can join a session but nothing
    // sends the hello its host waits for.
    RelayTransport silent(RelayRole::Player);
    ASSERT_TRUE(silent.Connect(rig.address));
    bool joined = false, dropped = false;
    std::vector<TransportEvent> events;
    // The rig does not step this transport, so it is polled and flushed from inside each wait. It
    // joins once a session list arrives, and the checks on joining and joined keep a later list
    // from starting a second attempt. A disconnect counts as the drop only after the join, so a
    // failed connection cannot pass for it.
    const auto pump = [&] {
        events.clear();
        silent.Poll(events);
        for (const TransportEvent& ev : events) {
            if (ev.type == TransportEvent::Type::SessionList && !silent.joining() && !joined)
                silent.Join(rig.IdOf("Quiet"));
            joined = joined || ev.type == TransportEvent::Type::Connected;
            dropped = dropped || (joined && ev.type == TransportEvent::Type::Disconnected);
        }
        silent.Flush();
    };
    ASSERT_TRUE(rig.StepUntil([&] {
        pump();
        return joined;
    }));
    // Waits as long as the host's own hello timeout and then some. Division cuts it to whole
    // seconds, so 2500 ms would give 2, and the added 5 makes up for that and for slow steps.
    ASSERT_TRUE(rig.StepUntil(
        [&] {
            pump();
            return dropped;
        },
        int(host.net->config().helloTimeoutMs / 1000) + 5));
    // Shows that the host ended the connection for its silence and kept no entry for it, so the
    // place is free for the player who joins next.
    EXPECT_EQ(host.net->stats().silentConnections, 1);
    EXPECT_TRUE(host.net->connections().empty());
    EXPECT_TRUE(rig.Join("Quiet").net->IsConnected());
}

}  // namespace
}  // namespace quarrow::test
