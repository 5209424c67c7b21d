/*
 * Implements Transport over one ENet host, which either listens or holds a single outgoing
 * connection. ENet's peer->data carries the ConnectionId, so an event leads back to the id, and
 * peers_ leads from the id to the peer. Poll services the host and turns ENet's events into
 * TransportEvents, while Send and Disconnect queue work that goes out at the next Poll or Flush.
 * Limits may be set before or after the host exists, because they are stored and applied again
 * when it is created.
 */
#include "net/EnetTransport.h"

#include <enet/enet.h>

#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "net/EnetAddress.h"
#include "net/EnetLibrary.h"
#include "platform/core/Log.h"

namespace quarrow {

namespace {

// A steady clock, so setting the system time neither hastens nor delays the handshake deadline.
std::uint64_t NowMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ENet keeps a slot for a peer from its first connect datagram until the handshake ends.
bool InHandshake(const ENetPeer& peer) {
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
           peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
           peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

class EnetTransport final : public Transport {
public:
    explicit EnetTransport(int maxConnections) : maxConnections_(maxConnections) {}
    ~EnetTransport() override {
        // Sends no notice, so peers still connected would learn of it by their own timeout; Close
        // tells them first.
        if (host_) enet_host_destroy(host_);
    }

    bool Listen(std::string_view address) override {
        ENetAddress addr{};
        if (host_ || !ParseEnetAddress(address, addr, true)) return false;
        // Two channels, to match the Channel values used in Send; the zeros leave bandwidth
        // unlimited.
        host_ = enet_host_create(&addr, std::size_t(maxConnections_), 2, 0, 0);
        if (!host_) return false;
        // Parallel to host_->peers: entry i describes ENet slot i.
        handshakeSince_.assign(host_->peerCount, {});
        ApplyLimits();
        return true;
    }

    // True means that the attempt has started. The outcome comes from Poll as Connected or
    // ConnectFailed.
    bool Connect(std::string_view address) override {
        ENetAddress addr{};
        if (host_ || !ParseEnetAddress(address, addr, false)) return false;
        // No address to bind and one slot: this host accepts no incoming connections.
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!host_) return false;
        ApplyLimits();
        ENetPeer* peer = enet_host_connect(host_, &addr, 2, 0);
        if (!peer) return false;
        // With minimum and maximum equal, elapsed time alone decides when ENet gives up; 0 keeps
        // its default retry limit. Handle switches to the peer timeout once connected.
        enet_peer_timeout(peer, 0, connectTimeoutMs_, connectTimeoutMs_);
        client_ = true;
        // The id exists before the handshake ends, so that a failed attempt can be reported under
        // it and Disconnect can find it.
        const ConnectionId id = nextId_++;
        peer->data = reinterpret_cast<void*>(std::uintptr_t(id));
        peers_[id] = peer;
        return true;
    }

    void Send(ConnectionId to, Channel channel, std::span<const std::uint8_t> data) override {
        auto it = peers_.find(to);
        // Data for an unknown id, or for one whose Connected event has not been produced yet, is
        // dropped silently.
        if (it == peers_.end() || !connected_.contains(to)) return;
        const enet_uint32 flags =
            channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
        // ENet takes over the packet only when the send succeeds; otherwise it must be destroyed
        // here or it leaks.
        if (enet_peer_send(it->second, enet_uint8(channel), packet) != 0)
            enet_packet_destroy(packet);
    }

    // Packets already queued are still delivered before the connection closes. The id stays in
    // closing_ until ENet reports the end, and Handle then swallows that event because the caller
    // asked for it.
    void Disconnect(ConnectionId connection, DisconnectCode code) override {
        auto it = peers_.find(connection);
        if (it == peers_.end()) return;
        enet_peer_disconnect_later(it->second, enet_uint32(code));
        closing_.insert(connection);
    }

    void DropNow(ConnectionId connection, DisconnectCode code) override {
        auto it = peers_.find(connection);
        if (it == peers_.end()) return;
        // One unreliable notice and the slot is free at once: no waiting for an acknowledgement.
        enet_peer_disconnect_now(it->second, enet_uint32(code));
        // ENet raises no event for an immediate disconnect, so the id must be removed from the
        // containers here.
        peers_.erase(it);
        connected_.erase(connection);
        closing_.erase(connection);
    }

    void Close(DisconnectCode code) override {
        if (!host_) return;
        // This discards what is still queued for the peer. The flush sends each notice once, and
        // since the host is destroyed right after, a lost one is not repeated.
        for (auto& [id, peer] : peers_) enet_peer_disconnect(peer, enet_uint32(code));
        enet_host_flush(host_);
        enet_host_destroy(host_);
        host_ = nullptr;
        peers_.clear();
        connected_.clear();
        closing_.clear();
    }

    // Never waits: a service time of 0 handles what is there and returns. The cap must follow the
    // service, which is where ENet doubles the timeouts. A client has no incoming handshakes to
    // reclaim.
    void Poll(std::vector<TransportEvent>& out) override {
        if (!host_) return;
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 0) > 0) Handle(ev, out);
        CapRetransmitTimeouts(host_);
        if (host_ && !client_) ReclaimStalledHandshakes();
    }

    void Flush() override {
        if (host_) enet_host_flush(host_);
    }

    std::string Address(ConnectionId connection) const override {
        auto it = peers_.find(connection);
        if (it == peers_.end()) return {};
        return FormatEnetAddress(it->second->address);
    }

    // The packet limit reaches an existing host at once. The timeouts are read when a connection
    // starts or completes, so peers already connected keep theirs.
    void SetLimits(std::size_t maxPacketBytes, std::uint32_t connectTimeoutMs,
                   std::uint32_t peerTimeoutMs) override {
        maxPacketBytes_ = maxPacketBytes;
        connectTimeoutMs_ = connectTimeoutMs;
        peerTimeoutMs_ = peerTimeoutMs;
        ApplyLimits();
    }

    void SetAdmission(int maxPeersPerAddress, std::uint32_t handshakeTimeoutMs) override {
        maxPeersPerAddress_ = maxPeersPerAddress;
        handshakeTimeoutMs_ = handshakeTimeoutMs;
        ApplyLimits();
    }

private:
    void ApplyLimits() {
        if (!host_) return;
        // ENet refuses larger packets (and their fragments) before buffering them.
        host_->maximumPacketSize = maxPacketBytes_;
        // The default of 64 KiB a packet allows 256 KiB of received data waiting per peer.
        host_->maximumWaitingData = maxPacketBytes_ * 4;
        // Half-open peers from one address cannot take every slot.
        if (maxPeersPerAddress_ > 0) host_->duplicatePeers = std::size_t(maxPeersPerAddress_);
    }

    // A peer that never finishes ENet's handshake (a spoofed or half-open connect) would keep
    // its slot for ENet's own timeout of up to half a minute: a few datagrams could then lock
    // every player out. Slots still in the handshake after the deadline are reset.
    void ReclaimStalledHandshakes() {
        const std::uint64_t now = NowMs();
        int reclaimed = 0;
        for (std::size_t i = 0; i < host_->peerCount && i < handshakeSince_.size(); ++i) {
            ENetPeer& peer = host_->peers[i];
            Handshake& h = handshakeSince_[i];
            if (!InHandshake(peer)) {
                h = {};
                continue;
            }
            // A different connectID means that the slot was freed and taken again between two
            // polls, so the newcomer gets its own full deadline.
            if (h.sinceMs == 0 || h.connectId != peer.connectID) {
                h = {peer.connectID, now};
                continue;
            }
            // With the default of 2000 ms, a handshake first seen at 10000 is left alone at 11999
            // and reset at 12000.
            if (now - h.sinceMs < handshakeTimeoutMs_) continue;
            h = {};
            ++reclaimed;
            // A reset sends nothing and raises no event. The peer has no ConnectionId yet, as a
            // listening host assigns one in Handle, so no container needs an update.
            enet_peer_reset(&peer);
        }
        if (reclaimed == 0) return;
        stalledHandshakes_ += reclaimed;
        Log::Warningf("Freed {} connection slots left in the handshake ({} so far)", reclaimed,
                      stalledHandshakes_);
    }

    void Handle(const ENetEvent& ev, std::vector<TransportEvent>& out) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // A client finds the id that Connect stored. A listening host has none for a new
                // peer and assigns it below.
                ConnectionId id = ConnectionId(reinterpret_cast<std::uintptr_t>(ev.peer->data));
                if (!client_) {
                    id = nextId_++;
                    ev.peer->data = reinterpret_cast<void*>(std::uintptr_t(id));
                    peers_[id] = ev.peer;
                }
                enet_peer_timeout(ev.peer, 0, peerTimeoutMs_, peerTimeoutMs_);
                connected_.insert(id);
                out.push_back({TransportEvent::Type::Connected, id});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const ConnectionId id =
                    ConnectionId(reinterpret_cast<std::uintptr_t>(ev.peer->data));
                // Whether the id had reached Connected decides the report: a client that had not
                // gets ConnectFailed, a connected peer gets Disconnected.
                const bool wasConnected = connected_.erase(id) > 0;
                peers_.erase(id);
                if (closing_.erase(id) > 0) break;  // our own close: nothing to report
                if (!wasConnected && client_) {
                    out.push_back({TransportEvent::Type::ConnectFailed, id});
                } else if (wasConnected) {
                    TransportEvent e{TransportEvent::Type::Disconnected, id};
                    // The number comes from the remote side, so anything beyond the last known
                    // code is mapped to Unknown before the cast can yield an unnamed value.
                    e.code = ev.data <= enet_uint32(DisconnectCode::ProtocolError)
                                 ? DisconnectCode(ev.data)
                                 : DisconnectCode::Unknown;
                    out.push_back(std::move(e));
                }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const ConnectionId id =
                    ConnectionId(reinterpret_cast<std::uintptr_t>(ev.peer->data));
                TransportEvent e{TransportEvent::Type::Received, id};
                e.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                // The bytes are copied because the packet belongs to us after a receive event and
                // is destroyed on the next line.
                e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                if (connected_.contains(id)) out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    // Members are released after the destructor's body has run, so ENet is still initialised when
    // the host is destroyed there.
    EnetUse enet_;
    int maxConnections_;
    ENetHost* host_ = nullptr;
    bool client_ = false;
    ConnectionId nextId_ = 1;
    // Holds an id from Connect or the Connected event until the end of the connection. ENet owns
    // the peers, so these pointers are valid only while host_ lives.
    std::unordered_map<ConnectionId, ENetPeer*> peers_;
    std::unordered_set<ConnectionId> connected_;
    // Ids closed by Disconnect whose end ENet has not reported yet.
    std::unordered_set<ConnectionId> closing_;
    std::size_t maxPacketBytes_ = 64 * 1024;
    std::uint32_t connectTimeoutMs_ = 5000;
    std::uint32_t peerTimeoutMs_ = 10000;
    struct Handshake {
        enet_uint32 connectId = 0;
        std::uint64_t sinceMs = 0;
    };
    std::vector<Handshake> handshakeSince_;  // per ENet slot
    int maxPeersPerAddress_ = 0;             // 0: ENet's own (no limit)
    std::uint32_t handshakeTimeoutMs_ = 2000;
    int stalledHandshakes_ = 0;
};

}  // namespace

std::unique_ptr<Transport> CreateEnetTransport(int maxConnections) {
    return std::make_unique<EnetTransport>(maxConnections);
}

}  // namespace quarrow
