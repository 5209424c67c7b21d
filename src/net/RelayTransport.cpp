/*
 * Carries the game's traffic over a single ENet connection to a relay, for a host or for a player.
 * Listen or Connect opens the link, and Poll then drives everything: it services ENet, hands
 * packets to OnPacket, and appends the resulting events to the caller's vector. The state moves
 * from Connecting to Answered on the relay's challenge and to Ready on its acceptance; game data
 * flows only in Ready. A host's Publish and SetInGame may come earlier, as they are kept until
 * then, while Join is refused before Ready. Close, or losing the relay, returns the state to Off.
 */
#include "net/RelayTransport.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "net/EnetAddress.h"
#include "net/EnetLibrary.h"
#include "platform/core/Log.h"

namespace quarrow {

namespace {

// Uses the steady clock, so a change of the system time cannot shorten or stretch the connect
// timeout.
std::uint64_t NowMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TransportEvent Event(TransportEvent::Type type, ConnectionId connection = kNoConnection,
                     std::string reason = {}) {
    TransportEvent e{type, connection};
    e.reason = std::move(reason);
    return e;
}

// Keeps 0 to 4 and maps anything higher to Unknown, so an unexpected number from the wire does not
// become a DisconnectCode without a name.
DisconnectCode CodeOf(std::uint32_t code) {
    return code <= std::uint32_t(DisconnectCode::ProtocolError) ? DisconnectCode(code)
                                                                : DisconnectCode::Unknown;
}

}  // namespace

RelayTransport::RelayTransport(RelayRole role) : role_(role) {}

// Frees the ENet host without sending a disconnect; Close is the call that tells the relay.
RelayTransport::~RelayTransport() {
    if (host_) enet_host_destroy(host_);
}

// A host listens by connecting out to the relay, so this differs from Connect only in the role it
// demands.
bool RelayTransport::Listen(std::string_view address) {
    return role_ == RelayRole::Host && Open(address);
}

bool RelayTransport::Connect(std::string_view address) {
    return role_ == RelayRole::Player && Open(address);
}

bool RelayTransport::Open(std::string_view address) {
    ENetAddress addr{};
    if (host_ || !enet_.ok() || !ParseEnetAddress(address, addr, false)) return false;
    // No local address to bind, one peer (the relay), two channels to match Channel, and no
    // bandwidth limits.
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host_) return false;
    // The game's limit excludes the relay header, so its 5 bytes are added here; otherwise a game
    // packet of the full permitted size would be too large.
    host_->maximumPacketSize = maxPacketBytes_ + kRelayDataHeaderBytes;
    host_->maximumWaitingData = host_->maximumPacketSize * 4;
    peer_ = enet_host_connect(host_, &addr, 2, kRelayProtocolVersion);
    if (!peer_) return false;
    // Equal minimum and maximum make the timeout a fixed span. OnAccepted replaces it with the
    // peer timeout.
    enet_peer_timeout(peer_, 0, connectTimeoutMs_, connectTimeoutMs_);
    address_ = FormatEnetAddress(addr);
    state_ = State::Connecting;
    startedMs_ = NowMs();
    return true;
}

// Takes effect in stages: Open reads the packet size and connect timeout, OnAccepted reads the
// peer timeout. Call it before Listen or Connect, as an open link keeps the packet size it was
// created with.
void RelayTransport::SetLimits(std::size_t maxPacketBytes, std::uint32_t connectTimeoutMs,
                               std::uint32_t peerTimeoutMs) {
    maxPacketBytes_ = maxPacketBytes;
    connectTimeoutMs_ = connectTimeoutMs;
    peerTimeoutMs_ = peerTimeoutMs;
}

// ---------------------------------------------------------------- sending

void RelayTransport::SendPacket(Channel channel, std::span<const std::uint8_t> header,
                                std::span<const std::uint8_t> body) {
    // Ready is not required here, because the handshake's Answer is sent while still Connecting.
    // Send makes the stricter check.
    if (!peer_ || state_ == State::Off) return;
    const enet_uint32 flags =
        channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    // Allocated without data and filled in two parts, which saves joining header and body in a
    // temporary buffer first.
    ENetPacket* packet = enet_packet_create(nullptr, header.size() + body.size(), flags);
    if (!packet) return;
    std::memcpy(packet->data, header.data(), header.size());
    if (!body.empty()) std::memcpy(packet->data + header.size(), body.data(), body.size());
    // ENet takes ownership of the packet only when the send succeeds; after a failure it must be
    // destroyed here.
    if (enet_peer_send(peer_, enet_uint8(channel), packet) != 0) enet_packet_destroy(packet);
}

void RelayTransport::SendControl(const RelayWriter& w) {
    SendPacket(Channel::Reliable, w.bytes(), {});
}

void RelayTransport::Send(ConnectionId to, Channel channel, std::span<const std::uint8_t> data) {
    if (state_ != State::Ready) return;
    // A host may send to clients it knows, a player only to the session it joined. Anything else
    // is dropped silently.
    if (role_ == RelayRole::Host ? !clients_.contains(to) : joined_ == 0 || to != joined_) return;
    const std::uint32_t field = role_ == RelayRole::Host ? to : 0;  // a player's goes to its host
    // The player field is little-endian, as RelayReader::U32 expects: client 258 becomes 02 01 00
    // 00.
    const std::uint8_t header[kRelayDataHeaderBytes] = {
        std::uint8_t(RelayKind::Data), std::uint8_t(field), std::uint8_t(field >> 8),
        std::uint8_t(field >> 16), std::uint8_t(field >> 24)};
    SendPacket(channel, header, data);
}

// For a player, leaving the session closes the whole relay link. A host removes the client before
// sending the Kick, so a later PeerLeft for that id finds nothing and produces no Disconnected
// event.
void RelayTransport::Disconnect(ConnectionId connection, DisconnectCode code) {
    if (role_ == RelayRole::Player) {
        if (connection == joined_) Close(code);
        return;
    }
    if (clients_.erase(connection) == 0) return;
    SendControl(RelayWriter(RelayKind::Kick).U32(connection).U32(std::uint32_t(code)));
}

// The order matters: the disconnect is queued, flushed and given time to get through before the
// host is destroyed, since destroying it ends any resending. No events are reported for the
// connections dropped here.
void RelayTransport::Close(DisconnectCode code) {
    if (!host_) return;
    if (peer_) enet_peer_disconnect(peer_, enet_uint32(code));
    enet_host_flush(host_);
    if (peer_) LingerForDisconnects(host_, kCloseLingerMs);
    enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    state_ = State::Off;
    clients_.clear();
    joined_ = joining_ = 0;
}

void RelayTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

// A player gets the relay's address whatever connection it asks about; a host has just the relay's
// number for each client.
std::string RelayTransport::Address(ConnectionId connection) const {
    if (role_ == RelayRole::Player) return address_;
    return "relay player " + std::to_string(connection);
}

void RelayTransport::Publish(std::string_view name, int maxPlayers) {
    // Replaces any publication still waiting, so the latest name and player count win.
    publish_ = std::make_pair(std::string(name), maxPlayers);
    SendPending();
}

void RelayTransport::SetInGame(bool inGame) {
    inGame_ = inGame;
    SendPending();
}

// Allows one attempt at a time: joining_ blocks another until Joined or JoinRefused clears it.
// True means the request was made; the outcome arrives from Poll as a Connected or JoinRefused
// event.
bool RelayTransport::Join(std::uint32_t sessionId) {
    if (role_ != RelayRole::Player || state_ != State::Ready || joining_ || joined_ ||
        sessionId == 0)
        return false;
    joining_ = sessionId;
    SendControl(RelayWriter(RelayKind::Join).U32(sessionId));
    return true;
}

// Sends whatever the relay has not been told yet, and does nothing before Ready. relayInGame_
// holds the last flag sent, so repeated SetInGame calls with the same value send nothing.
void RelayTransport::SendPending() {
    if (role_ != RelayRole::Host || state_ != State::Ready) return;
    if (publish_) {
        const auto& [name, maxPlayers] = *publish_;
        SendControl(RelayWriter(RelayKind::Publish).U8(std::uint8_t(maxPlayers)).Text(name));
        publish_.reset();
        published_ = true;
        // If SetInGame(true) came before the link was ready, this reset makes the flags differ,
        // and InGame 1 follows right behind the Publish.
        relayInGame_ = false;  // a new session starts in its lobby
    }
    if (published_ && relayInGame_ != inGame_) {
        SendControl(RelayWriter(RelayKind::InGame).U8(inGame_ ? 1 : 0));
        relayInGame_ = inGame_;
    }
}

// ---------------------------------------------------------------- receiving

void RelayTransport::Poll(std::vector<TransportEvent>& out) {
    ENetEvent ev;
    // host_ is tested on every pass because a disconnect event destroys it inside the loop. The
    // zero timeout keeps Poll from blocking.
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                break;  // the relay speaks first, with its challenge
            case ENET_EVENT_TYPE_DISCONNECT:
                peer_ = nullptr;
                OnRelayGone(ev.data, out);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnPacket(ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable,
                         {ev.packet->data, ev.packet->dataLength}, out);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    CapRetransmitTimeouts(host_);
    // Bounds the whole handshake, not just ENet's connect: a relay that acknowledges packets but
    // never accepts us would not trip ENet's own timeout.
    if (host_ && state_ != State::Ready && NowMs() - startedMs_ > connectTimeoutMs_) {
        // A reset raises no disconnect event, so OnRelayGone is called directly.
        if (peer_) enet_peer_reset(peer_);
        peer_ = nullptr;
        OnRelayGone(0, out);
    }
}

// Code 102 during the handshake gives ConnectFailed with "The relay is full". Once Ready, each
// connection gets its Disconnected event first and RelayLost comes last. Destroying the host
// afterwards lets Listen or Connect be called again.
void RelayTransport::OnRelayGone(std::uint32_t code, std::vector<TransportEvent>& out) {
    const bool wasReady = state_ == State::Ready;
    std::string reason = RelayRefusalText(code);
    if (!wasReady) {
        if (reason.empty()) reason = "No relay answered at " + address_;
        out.push_back(Event(TransportEvent::Type::ConnectFailed, kNoConnection, reason));
    } else {
        if (reason.empty()) reason = "Lost the connection to the relay";
        for (ConnectionId c : clients_) {
            TransportEvent e = Event(TransportEvent::Type::Disconnected, c, reason);
            out.push_back(std::move(e));
        }
        if (joined_) out.push_back(Event(TransportEvent::Type::Disconnected, joined_, reason));
        out.push_back(Event(TransportEvent::Type::RelayLost, kNoConnection, reason));
    }
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    state_ = State::Off;
    clients_.clear();
    joined_ = joining_ = 0;
}

void RelayTransport::Malformed() {
    // Logs the first one only and counts the rest, so a stream of bad packets cannot flood the
    // log.
    if (malformed_++ == 0) Log::Warning("Dropped a malformed packet from the relay");
}

void RelayTransport::OnPacket(Channel channel, std::span<const std::uint8_t> data,
                              std::vector<TransportEvent>& out) {
    RelayReader r(data);
    const RelayKind kind = RelayKind(r.U8());
    if (!r.ok()) return Malformed();
    if (kind == RelayKind::Data) {
        // Data before Ready is ignored without being counted as malformed.
        if (state_ == State::Ready) OnData(channel, r, out);
        return;
    }
    if (channel != Channel::Reliable) return Malformed();
    OnControl(kind, r, out);
}

void RelayTransport::OnData(Channel channel, RelayReader& r, std::vector<TransportEvent>& out) {
    // A player reads this field too, to step past it, but takes the sender from joined_.
    const std::uint32_t field = r.U32();
    const ConnectionId from = role_ == RelayRole::Host ? field : joined_;
    const std::span<const std::uint8_t> body = r.Rest();
    if (!r.ok()) return Malformed();
    // Data can still be in flight after a client was kicked or has left, so an unknown sender is
    // not an error.
    if (role_ == RelayRole::Host ? !clients_.contains(from) : from == 0) return;  // gone already
    TransportEvent e{TransportEvent::Type::Received, from, channel};
    // Copied, because Poll destroys the ENet packet as soon as OnPacket returns.
    e.data.assign(body.begin(), body.end());
    out.push_back(std::move(e));
}

void RelayTransport::OnAccepted(std::vector<TransportEvent>& out) {
    // Must come before SendPending, which returns at once unless the state is Ready.
    state_ = State::Ready;
    enet_peer_timeout(peer_, 0, peerTimeoutMs_, peerTimeoutMs_);
    out.push_back(Event(TransportEvent::Type::RelayReady));
    if (role_ == RelayRole::Host)
        SendPending();
    else
        SendControl(RelayWriter(RelayKind::Subscribe));
}

// Each branch requires the right kind, role and state; whatever matches none falls through to
// Malformed at the end. Branches check that the packet was read completely before changing any
// state.
void RelayTransport::OnControl(RelayKind kind, RelayReader& r, std::vector<TransportEvent>& out) {
    using Type = TransportEvent::Type;
    const bool host = role_ == RelayRole::Host;
    if (kind == RelayKind::Challenge && state_ == State::Connecting) {
        const std::uint64_t cookie = r.U64();
        if (!r.done()) return Malformed();
        SendControl(RelayWriter(RelayKind::Answer).U64(cookie).U32(kRelayProtocolVersion));
        state_ = State::Answered;
        return;
    }
    if (kind == RelayKind::Accepted && state_ == State::Answered) {
        if (!r.done()) return Malformed();
        return OnAccepted(out);
    }
    if (state_ != State::Ready) return Malformed();
    if (kind == RelayKind::List && !host) {
        // Passes the whole packet, since ReadSessionList reads the kind byte again itself.
        auto list = ReadSessionList(r.whole());
        if (!list) return Malformed();
        sessions_ = std::move(*list);
        out.push_back(Event(Type::SessionList));
        return;
    }
    // The last test pairs kinds with roles: Joined is for players, Published and PeerJoined for
    // hosts.
    if ((kind == RelayKind::Published || kind == RelayKind::Joined ||
         kind == RelayKind::PeerJoined) &&
        (kind == RelayKind::Joined) != host) {
        const std::uint32_t id = r.U32();
        // Refusing 0 also keeps an unrequested Joined from matching a joining_ of 0.
        if (!r.done() || id == 0) return Malformed();
        if (kind == RelayKind::Published) {
            publishedId_ = id;
            out.push_back(Event(Type::Published, id));
        } else if (kind == RelayKind::PeerJoined) {
            // A repeated PeerJoined for a known client adds no second Connected event.
            if (clients_.insert(id).second) out.push_back(Event(Type::Connected, id));
        } else if (id == joining_) {
            joining_ = 0;
            joined_ = id;
            out.push_back(Event(Type::Connected, id));
        }
        return;
    }
    if ((kind == RelayKind::PublishRefused && host) || (kind == RelayKind::JoinRefused && !host)) {
        std::string reason = r.Text(kMaxRelayReasonLength);
        if (!r.done()) return Malformed();
        if (kind == RelayKind::JoinRefused) joining_ = 0;
        // Stops SendPending from sending InGame until something is published again.
        if (kind == RelayKind::PublishRefused) published_ = false;
        out.push_back(
            Event(kind == RelayKind::JoinRefused ? Type::JoinRefused : Type::PublishRefused,
                  kNoConnection, std::move(reason)));
        return;
    }
    if (kind == RelayKind::PeerLeft && host) {
        const std::uint32_t id = r.U32();
        const std::uint32_t code = r.U32();
        if (!r.done()) return Malformed();
        if (clients_.erase(id) == 0) return;
        TransportEvent e{Type::Disconnected, id};
        e.code = CodeOf(code);
        out.push_back(std::move(e));
        return;
    }
    if (kind == RelayKind::Closed && !host) {
        const std::uint32_t code = r.U32();
        if (!r.done()) return Malformed();
        if (joined_ == 0) return;
        // Clears joined_ while reporting its old value. The relay link stays Ready, so the player
        // can Join another session.
        TransportEvent e{Type::Disconnected, std::exchange(joined_, 0u)};
        e.code = CodeOf(code);
        out.push_back(std::move(e));
        return;
    }
    Malformed();
}

}  // namespace quarrow
