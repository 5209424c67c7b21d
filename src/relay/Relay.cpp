// The relay's connections: listening, servicing, the challenge every peer must echo, the
// limits per address and per connection, refusals and malformed packets.
#include "relay/Relay.h"

#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "net/EnetAddress.h"
#include "net/EnetLibrary.h"
#include "relay/RelayState.h"

namespace quarrow {

namespace {

// Sweep walks the peers at most once per interval, so an unanswered peer can outlive the handshake
// timeout by about this much.
constexpr std::uint64_t kSweepIntervalMs = 100;
// Events handled per Service call at most, so a flood cannot hold the relay in one call.
constexpr int kMaxEventsPerService = 100000;
// Serve lets traffic gather in the socket between batches, and what arrives meanwhile has to fit
// in this buffer.
constexpr int kSocketBufferBytes = 8 * 1024 * 1024;

// Milliseconds on the steady clock, which never steps back, so the unsigned differences taken
// between these times do not wrap when the wall clock is set.
std::uint64_t NowMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Retries until all eight bytes are filled, because getrandom can be interrupted by a signal and
// return -1. A partly filled value never becomes a cookie.
std::uint64_t RandomCookie() {
    std::uint64_t v = 0;
    while (getrandom(&v, sizeof v, 0) != sizeof v) {
    }
    return v;
}

// Takes the address as ENet keeps it, in network byte order, and formats it for the log.
std::string IpOf(std::uint32_t ip) {
    ENetAddress a{};
    a.host = ip;
    char text[64] = {};
    enet_address_get_host_ip(&a, text, sizeof text);
    return text;
}

}  // namespace

// A token bucket: time refills it at rate per second up to two seconds' worth, and a refused
// amount is not charged. At 2000 packets per second the bucket holds 4000, and a 5 ms gap gives
// back 10. A negative balance marks a bucket not used yet, which starts full.
bool RateBucket::Take(double amount, double rate, std::uint64_t nowMs) {
    const double capacity = 2.0 * rate;
    if (tokens < 0.0) tokens = capacity;
    tokens = std::min(capacity, tokens + double(nowMs - lastMs) * rate / 1000.0);
    lastMs = nowMs;
    if (tokens < amount) return false;
    tokens -= amount;
    return true;
}

// ---------------------------------------------------------------- public

Relay::Relay(RelayLimits limits, LogSink log) : impl_(std::make_unique<Impl>()) {
    // No socket is opened here; until Listen succeeds, Service and Close return at once and port()
    // is 0.
    impl_->limits = limits;
    impl_->log = std::move(log);
}

Relay::~Relay() {
    // Close does nothing when there is no host, so destroying a relay that was already closed, or
    // never listened, is harmless.
    Close();
}

bool Relay::Listen(std::string_view address) {
    Impl& m = *impl_;
    ENetAddress addr{};
    if (m.host || !m.enet.ok() || !ParseEnetAddress(address, addr, true)) {
        m.Write(LogLevel::Error, fmt::format("Relay: cannot listen at \"{}\": not an address "
                                             "(ADDR:PORT, *:PORT or PORT)",
                                             address));
        return false;
    }
    // Two channels: 0 carries control packets and reliable data, 1 the unsequenced data. The zero
    // bandwidths leave ENet's own throttling off, since WithinRate holds each peer to its rate.
    m.host = enet_host_create(&addr, std::size_t(m.limits.maxConnections), 2, 0, 0);
    if (!m.host) {
        m.Write(LogLevel::Error,
                fmt::format("Relay: cannot listen at {}: the port is taken or the address "
                            "is not this machine's",
                            address));
        return false;
    }
    // ENet turns away extra peers from one address, and packets above the limit (and their
    // fragments), before it allocates anything for them.
    m.host->duplicatePeers = std::size_t(m.limits.maxConnectionsPerAddress);
    m.host->maximumPacketSize = m.limits.maxPacketBytes;
    m.host->maximumWaitingData = m.limits.maxPacketBytes * 4;
    // Room for the bursts of many sessions' state rounds (the kernel caps it at rmem_max).
    enet_socket_set_option(m.host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(m.host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    // Read back from the host, so the log shows the real port when port 0 was asked for.
    addr.port = m.host->address.port;
    m.Write(LogLevel::Info, fmt::format("Relay listening on {}", FormatEnetAddress(addr)));
    return true;
}

std::uint16_t Relay::port() const {
    return impl_->host ? impl_->host->address.port : 0;
}

// One round: wait for a first event, drain the rest without waiting, then do the timed work and
// flush. The replies, the list and the forwarded packets queued during the round all leave with
// that last flush.
void Relay::Service(std::uint32_t timeoutMs) {
    Impl& m = *impl_;
    if (!m.host) return;
    std::uint64_t now = NowMs();
    // A pending list change shortens the wait so the list goes out when due. With the last list at
    // 1000, an interval of 200 and the clock at 1170, a 50 ms wait becomes 30 ms.
    if (m.listDirty) {
        const std::uint64_t due = m.lastListMs + m.limits.listIntervalMs;
        timeoutMs = due <= now ? 0 : std::min<std::uint32_t>(timeoutMs, std::uint32_t(due - now));
    }
    ENetEvent ev;
    int result = enet_host_service(m.host, &ev, timeoutMs);
    // The wait may have used up the whole timeout, so the clock is read again before the events
    // are judged by it.
    now = NowMs();
    for (int n = 0; result > 0 && n < kMaxEventsPerService; ++n) {
        if (n % 256 == 255) now = NowMs();  // the rate limits' clock, cheaply
        m.Handle(ev, now);
        result = enet_host_service(m.host, &ev, 0);
    }
    if (result > 0) m.Handle(ev, NowMs());  // taken off ENet's queue: it must be handled
    CapRetransmitTimeouts(m.host);
    now = NowMs();
    m.Sweep(now);
    // Runs after the events, so one list covers every change they made.
    m.BroadcastList(now);
    enet_host_flush(m.host);
}

// Each pass starts at least batchMicroseconds after the one before. Packets arriving during the
// sleep wait in the socket buffer and are handled together; a pass that took longer than the batch
// does not sleep at all.
void Relay::Serve(const std::function<bool()>& stopped) {
    const auto batch = std::chrono::microseconds(impl_->limits.batchMicroseconds);
    while (!stopped()) {
        const auto start = std::chrono::steady_clock::now();
        Service(50);
        std::this_thread::sleep_until(start + batch);  // no wait after an idle timeout
    }
}

// Tells the peers, gives them up to closeLingerMs to hear it, then drops all state. Safe to call
// twice, and Listen can be called again afterwards.
void Relay::Close() {
    Impl& m = *impl_;
    if (!m.host) return;
    for (std::uint32_t id : m.order)
        m.Write(LogLevel::Info, fmt::format("Session {} \"{}\" closed: the relay is shutting "
                                            "down",
                                            id, m.sessions[id].name));
    // Players learn of the shutdown from this disconnect reason; CloseSession is not used here,
    // which is why the counters are settled by hand below.
    for (auto& [id, peer] : m.peers)
        enet_peer_disconnect(peer.enet, enet_uint32(RelayRefusal::Closing));
    enet_host_flush(m.host);
    if (!m.peers.empty()) LingerForDisconnects(m.host, m.limits.closeLingerMs);
    enet_host_destroy(m.host);
    m.host = nullptr;
    m.stats.sessionsClosed += m.sessions.size();
    // The entries point at ENet peers that went away with the host, so they must not outlive it.
    m.peers.clear();
    m.sessions.clear();
    m.order.clear();
    m.connectionsFrom.clear();
    m.sessionsFrom.clear();
    m.stats.connections = 0;
    m.stats.sessions = 0;
}

const RelayStats& Relay::stats() const {
    return impl_->stats;
}

std::vector<SessionInfo> Relay::Sessions() const {
    return impl_->List();
}

// ---------------------------------------------------------------- connections

void Relay::Impl::Write(LogLevel level, const std::string& line) const {
    if (log)
        log(level, line);
    else
        Log::Write(level, line);
}

// Null for a peer that was refused on connecting or has already been removed, so callers must
// check it.
RelayPeer* Relay::Impl::PeerOf(ENetPeer* enetPeer) {
    // The entry itself: an unordered_map keeps its elements in place until they are erased.
    return static_cast<RelayPeer*>(enetPeer->data);
}

void Relay::Impl::Handle(const ENetEvent& ev, std::uint64_t nowMs) {
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(ev.peer, ev.data, nowMs);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (RelayPeer* p = PeerOf(ev.peer)) OnDisconnect(*p, ev.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            RelayPeer* p = PeerOf(ev.peer);
            // A forwarded packet now belongs to ENet, which frees it once it is sent.
            if (!p || !OnReceive(*p, ev.channelID, ev.packet, nowMs))
                enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

// Admits a peer or turns it away. An admitted peer gets an entry and a challenge, but nothing else
// it sends is acted on until OnAnswer accepts the echo.
void Relay::Impl::OnConnect(ENetPeer* enetPeer, std::uint32_t data, std::uint64_t nowMs) {
    // ENet reuses its peer slots, so the pointer is cleared before anything can read an earlier
    // connection's value.
    enetPeer->data = nullptr;
    const std::uint32_t ip = enetPeer->address.host;
    RelayRefusal refusal{};
    if (data != kRelayProtocolVersion)
        refusal = RelayRefusal::Version;
    else if (connectionsFrom[ip] >= limits.maxConnectionsPerAddress)
        refusal = RelayRefusal::TooManyFromAddress;
    else if (int(peers.size()) >= limits.maxConnections)
        refusal = RelayRefusal::RelayFull;
    if (refusal != RelayRefusal{}) {
        // Looking up the address with [] creates a zero entry; dropping it keeps refused addresses
        // from piling up in the map.
        if (connectionsFrom[ip] == 0) connectionsFrom.erase(ip);
        ++stats.refusedConnections;
        // Disconnecting at once raises no disconnect event, so OnDisconnect never runs for this
        // peer and its counts must not have been raised.
        enet_peer_disconnect_now(enetPeer, enet_uint32(refusal));
        return;
    }
    while (nextPeerId == 0 || peers.contains(nextPeerId)) ++nextPeerId;
    RelayPeer& p = peers[nextPeerId];
    // Ids are unique among the connected peers and never 0, even after the counter wraps.
    p.id = nextPeerId++;
    p.enet = enetPeer;
    p.ip = ip;
    p.cookie = RandomCookie();
    p.connectedMs = nowMs;
    enetPeer->data = &p;
    // With the minimum and maximum equal, a peer that stops acknowledging is dropped after
    // peerTimeoutMs, however long its round trips are.
    enet_peer_timeout(enetPeer, 0, limits.peerTimeoutMs, limits.peerTimeoutMs);
    ++connectionsFrom[ip];
    stats.connections = int(peers.size());
    // The only thing sent before the echo: no larger than the connect request it answers.
    SendControl(p, RelayWriter(RelayKind::Challenge).U64(p.cookie));
}

// Session ties are undone before the entry is erased, because the session code looks members and
// hosts up in peers and throws on a missing id. After Refuse both ties are already zero, and only
// the counts and the entry remain. The reference is dead once this returns.
void Relay::Impl::OnDisconnect(RelayPeer& peer, std::uint32_t data) {
    if (peer.hosts) CloseSession(sessions.at(peer.hosts));
    if (peer.memberOf) {
        // The number comes from the other side, so a value beyond the last known code becomes
        // Unknown.
        const DisconnectCode code = data <= std::uint32_t(DisconnectCode::ProtocolError)
                                        ? DisconnectCode(data)
                                        : DisconnectCode::Unknown;
        LeaveSession(peer, code, false);
    }
    if (--connectionsFrom[peer.ip] <= 0) connectionsFrom.erase(peer.ip);
    peer.enet->data = nullptr;
    peers.erase(peer.id);
    stats.connections = int(peers.size());
}

bool Relay::Impl::WithinRate(RelayPeer& peer, std::uint8_t channel, std::size_t bytes,
                             std::uint64_t nowMs) {
    // Both buckets are charged before either result is tested, so a packet refused for its bytes
    // still counts as a packet.
    const bool packetsOk = peer.packets.Take(1.0, limits.maxPacketsPerSecond, nowMs);
    const bool bytesOk = peer.bytes.Take(double(bytes), double(limits.maxBytesPerSecond), nowMs);
    if (packetsOk && bytesOk) return true;
    ++stats.rateLimited;
    // A reliable packet cannot be dropped without breaking the stream it belongs to.
    if (channel == 0) Refuse(peer, RelayRefusal::TooFast);
    return false;
}

// Returns true only when Forward has handed the packet to ENet; on false, Handle destroys it. The
// checks run from cheap to specific: closing, rate, empty, unanswered, then the kind.
bool Relay::Impl::OnReceive(RelayPeer& peer, std::uint8_t channel, ENetPacket* packet,
                            std::uint64_t nowMs) {
    const std::span<const std::uint8_t> data(packet->data, packet->dataLength);
    if (peer.closing || !WithinRate(peer, channel, data.size(), nowMs)) return false;
    if (data.empty()) {
        Malformed(peer, "an empty packet");
        return false;
    }
    const RelayKind kind = RelayKind(data[0]);
    // Before the challenge is answered only an Answer on channel 0 is read. A second Answer later
    // falls through to OnControl, which counts it as malformed.
    if (!peer.answered) {
        if (kind == RelayKind::Answer && channel == 0)
            OnAnswer(peer, data);
        else
            Malformed(peer, "a packet before the challenge was answered");
        return false;
    }
    if (kind == RelayKind::Data) return Forward(peer, channel, packet);
    RelayReader r(data);
    r.U8();
    if (channel != 0)
        Malformed(peer, "a control packet off the reliable channel");
    else
        OnControl(peer, kind, r);
    return false;
}

// A wrong echo ends the connection at once instead of counting as one malformed packet, so a peer
// gets a single try at the cookie.
void Relay::Impl::OnAnswer(RelayPeer& peer, std::span<const std::uint8_t> data) {
    RelayReader r(data);
    r.U8();
    const std::uint64_t cookie = r.U64();
    const std::uint32_t version = r.U32();
    if (!r.done() || cookie != peer.cookie || version != kRelayProtocolVersion) {
        ++stats.refusedConnections;
        Refuse(peer, RelayRefusal::Challenge);
        return;
    }
    peer.answered = true;
    SendControl(peer, RelayWriter(RelayKind::Accepted));
}

void Relay::Impl::Sweep(std::uint64_t nowMs) {
    if (nowMs - lastSweepMs < kSweepIntervalMs) return;
    lastSweepMs = nowMs;
    // The ids are gathered first, so Refuse does not run while the map is being walked.
    std::vector<std::uint32_t> late;
    for (auto& [id, p] : peers)
        if (!p.answered && !p.closing && nowMs - p.connectedMs > limits.handshakeTimeoutMs)
            late.push_back(id);
    for (std::uint32_t id : late) {
        ++stats.refusedConnections;
        Refuse(peers.at(id), RelayRefusal::Challenge);
    }
}

// Takes the peer out of its session and starts the disconnect. The entry stays, and still counts
// toward the limits, until ENet reports the disconnect and OnDisconnect removes it; meanwhile
// closing makes OnReceive ignore its packets and a second Refuse do nothing.
void Relay::Impl::Refuse(RelayPeer& peer, RelayRefusal why) {
    if (peer.closing) return;
    peer.closing = true;
    if (peer.hosts) CloseSession(sessions.at(peer.hosts));
    if (peer.memberOf) LeaveSession(peer, DisconnectCode::ProtocolError, false);
    peer.subscribed = false;
    enet_peer_disconnect(peer.enet, enet_uint32(why));
}

void Relay::Impl::Malformed(RelayPeer& peer, const std::string& why) {
    ++stats.malformedPackets;
    stats.lastMalformed = why;
    // Only a connection's first malformed packet is logged, so a noisy peer cannot fill the log.
    // With the default limit the sixteenth gets it refused.
    if (peer.malformed++ == 0)
        Write(LogLevel::Warning,
              fmt::format("Relay: dropped a malformed packet from {}: {}", IpOf(peer.ip), why));
    if (peer.malformed >= limits.maxMalformedBeforeDisconnect)
        Refuse(peer, RelayRefusal::Malformed);
}

void Relay::Impl::SendControl(RelayPeer& peer, const RelayWriter& w) {
    SendData(peer, 0, w.bytes(), {});
}

// Joins header and body in one new packet. Channel 0 is sent reliably and in order; other channels
// are unsequenced and may be lost.
void Relay::Impl::SendData(RelayPeer& to, std::uint8_t channel,
                           std::span<const std::uint8_t> header,
                           std::span<const std::uint8_t> body) {
    const enet_uint32 flags =
        channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* packet = enet_packet_create(nullptr, header.size() + body.size(), flags);
    if (!packet) return;
    std::copy(header.begin(), header.end(), packet->data);
    std::copy(body.begin(), body.end(), packet->data + header.size());
    // ENet takes ownership only when the send succeeds; otherwise the packet must be freed here.
    if (enet_peer_send(to.enet, channel, packet) != 0) enet_packet_destroy(packet);
}

}  // namespace quarrow
