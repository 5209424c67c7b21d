/*
 * Drives a relay, the game worlds connected to it and hand-written ENet peers from the test's own
 * thread, so waiting for something means stepping them until it happens. StepUntil repeats Step,
 * which services the relay, then the worlds, then the probes. The rig owns its worlds, while a
 * probe belongs to the test and enters and leaves the rig's list in its constructor and
 * destructor. The helpers build on one another: Host waits for what StartHost began, and Join
 * starts from Player. Their checks are EXPECTs, so a failed wait marks the test but still returns
 * the world.
 */
#include "relay/RelayRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "netmodel/GameNetModel.h"

namespace quarrow::test {

RelayLimits TestLimits() {
    RelayLimits l;
    // Worlds on loopback share this bound. The test of the fifth player needs all six: a host,
    // three players, the fifth, and the host of a second session.
    l.maxConnectionsPerAddress = 6;
    l.maxSessions = 4;
    // Below maxSessions, so one address meets its own bound (3) before the relay's total (4).
    l.maxSessionsPerAddress = 3;
    l.maxSpectatorsPerSession = 1;
    l.maxPacketsPerSecond = 500;
    l.handshakeTimeoutMs = 400;
    l.maxMalformedBeforeDisconnect = 8;
    l.listIntervalMs = 20;
    return l;
}

RelayWorld::RelayWorld() {
    NetConfig config;
    config.connectTimeoutMs = 1000;
    // The same bound as maxSpectatorsPerSession in TestLimits, so the host and the relay agree on
    // when a running game is full.
    config.maxSpectators = 1;
    net = &InstallNetSession(*engine, config);
    lists = &recorder->gameObject().AddComponent<ListRecorder>();
}

// Empty both before the first list and after a list with no sessions; a caller that must tell them
// apart looks at lists->lists, as Player does.
std::vector<SessionInfo> RelayWorld::LastList() const {
    return lists->lists.empty() ? std::vector<SessionInfo>{} : lists->lists.back();
}

RelayRig::RelayRig(RelayLimits limits)
    : relay(limits, [this](LogLevel, const std::string& line) { log.push_back(line); }) {
    // Port 0: the kernel gives the relay a free port, so the one we talk to is surely ours.
    EXPECT_TRUE(relay.Listen("127.0.0.1:0"));
    address = "127.0.0.1:" + std::to_string(relay.port());
    EXPECT_NE(relay.port(), 0);
}

RelayRig::~RelayRig() {
    // The worlds go while the relay is still open. Closing the relay here, not in its destructor,
    // matters too: log is declared after relay and so is destroyed before it, and the relay's log
    // callback writes to log.
    worlds_.clear();
    relay.Close();
}

RelayWorld& RelayRig::StartHost(const std::string& name) {
    // Held by pointer, so the references handed to tests stay valid when worlds_ grows.
    worlds_.push_back(std::make_unique<RelayWorld>());
    RelayWorld& w = *worlds_.back();
    EXPECT_TRUE(w.net->StartRelayHost(address));
    w.net->PublishSession(name);
    return w;
}

RelayWorld& RelayRig::Host(const std::string& name) {
    RelayWorld& w = StartHost(name);
    // Asks the relay itself, so no player has to be connected. A name that another host has
    // already listed ends the wait at once, so tests give their hosts different names.
    EXPECT_TRUE(StepUntil([&] { return IdOf(name) != 0; })) << "never listed: " << name;
    return w;
}

RelayWorld& RelayRig::Player() {
    worlds_.push_back(std::make_unique<RelayWorld>());
    RelayWorld& w = *worlds_.back();
    EXPECT_TRUE(w.net->StartRelayClient(address));
    // The first list may have no sessions in it; a test that needs one must wait for it.
    EXPECT_TRUE(StepUntil([&] { return !w.lists->lists.empty(); }));
    return w;
}

RelayWorld& RelayRig::Join(const std::string& name) {
    RelayWorld& w = Player();
    // Counted before the join, so that an older failure does not end the wait below.
    const std::size_t failures = w.recorder->connectFailures.size();
    EXPECT_TRUE(w.net->JoinSession(IdOf(name)));
    EXPECT_TRUE(StepUntil(
        [&] { return w.net->IsConnected() || w.recorder->connectFailures.size() > failures; }));
    return w;
}

std::uint32_t RelayRig::IdOf(const std::string& name) const {
    for (const SessionInfo& s : relay.Sessions())
        if (s.name == name) return s.id;
    return 0;
}

void RelayRig::Step() {
    // The relay goes first, so what a world or probe sends in this round is read in the next one
    // at the earliest. One message across the relay therefore takes more than one Step.
    relay.Service(0);
    for (auto& w : worlds_) w->engine->Step();
    for (RelayProbe* p : probes_) p->Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool RelayRig::StepUntil(const std::function<bool()>& done, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // done is tested before the clock, so a condition that already holds costs no Step and one met
    // in the last round still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Step();
    }
    return true;
}

void RelayRig::StepFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) Step();
}

// ---------------------------------------------------------------- probes

RelayProbe::RelayProbe(RelayRig& rig, const std::string& from, std::uint32_t version) : rig_(rig) {
    ENetAddress local{}, relay{};
    enet_address_set_host(&local, from.c_str());
    local.port = 0;
    host_ = enet_host_create(&local, 1, 2, 0, 0);
    EXPECT_NE(host_, nullptr);
    host_->maximumPacketSize = 32 * 1024 * 1024;  // a probe may send what the relay refuses
    host_->maximumWaitingData = 64 * 1024 * 1024;
    enet_address_set_host(&relay, "127.0.0.1");
    relay.port = rig.relay.port();
    // version travels as the data of ENet's connect request, ahead of any packet, so a test can
    // present another version.
    peer_ = enet_host_connect(host_, &relay, 2, version);
    // 0 keeps ENet's default retry limit; the two bounds of 2000 ms replace much longer defaults,
    // so a silent relay is noticed within seconds.
    enet_peer_timeout(peer_, 0, 2000, 2000);
    rig_.probes_.push_back(this);
}

RelayProbe::~RelayProbe() {
    // The rig holds a bare pointer, which must go before the probe does; the rig must therefore
    // outlive its probes.
    std::erase(rig_.probes_, this);
    // Sends the notice at once without waiting for an acknowledgement, since the host is destroyed
    // next.
    if (peer_ && connected && !disconnected) enet_peer_disconnect_now(peer_, 0);
    if (host_) enet_host_destroy(host_);
}

void RelayProbe::Service() {
    ENetEvent ev;
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected = true;
            disconnectCode = ev.data;
        }
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            received.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            RelayReader r(received.back());
            if (RelayKind(r.U8()) == RelayKind::Challenge) {
                cookie = r.U64();
                if (autoAnswer) Answer(cookie);
            }
            enet_packet_destroy(ev.packet);
        }
    }
}

bool RelayProbe::Connect() {
    // A refused attempt ends the wait through disconnected. connected is not cleared later, so
    // this tells whether the probe was ever connected.
    return rig_.StepUntil([&] { return connected || disconnected; }, 5) && connected;
}

bool RelayProbe::Ready() {
    if (!Connect() || !rig_.StepUntil([&] { return Find(RelayKind::Challenge) != nullptr; }, 5))
        return false;
    // Answers whatever autoAnswer says; with that flag set the relay would get the answer twice.
    Answer(cookie);
    return rig_.StepUntil([&] { return Find(RelayKind::Accepted) || disconnected; }, 5) &&
           Find(RelayKind::Accepted);
}

void RelayProbe::Answer(std::uint64_t c) {
    Send(RelayWriter(RelayKind::Answer).U64(c).U32(kRelayProtocolVersion).Take());
}

void RelayProbe::Send(std::vector<std::uint8_t> bytes, std::uint8_t channel, bool flush) {
    if (disconnected) return;
    const enet_uint32 flags =
        channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet takes the packet over when the send succeeds; on failure it is still ours to destroy.
    if (enet_peer_send(peer_, channel, p) != 0) enet_packet_destroy(p);
    if (flush) enet_host_flush(host_);
}

const std::vector<std::uint8_t>* RelayProbe::Find(RelayKind kind) const {
    // The pointer leads into received, so it may dangle once another packet has been stored.
    for (const auto& p : received)
        if (!p.empty() && RelayKind(p[0]) == kind) return &p;
    return nullptr;
}

int RelayProbe::Count(RelayKind kind) const {
    int n = 0;
    for (const auto& p : received) n += !p.empty() && RelayKind(p[0]) == kind ? 1 : 0;
    return n;
}

}  // namespace quarrow::test
