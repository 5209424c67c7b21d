#include "net/EnetTransport.h"

#include <enet/enet.h>

#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace quarrow {

namespace {

// enet_initialize once per process while any transport lives.
int gEnetUsers = 0;

bool ParseAddress(std::string_view text, ENetAddress& out, bool listening) {
    std::string_view host, port = text;
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        return false;
    out.port = enet_uint16(value);
    if (host.empty() || host == "*") {
        if (!listening) return false;
        out.host = ENET_HOST_ANY;
        return true;
    }
    return enet_address_set_host(&out, std::string(host).c_str()) == 0;
}

class EnetTransport final : public Transport {
public:
    explicit EnetTransport(int maxConnections) : maxConnections_(maxConnections) {
        if (gEnetUsers++ == 0 && enet_initialize() != 0) Log::Error("ENet could not start");
    }
    ~EnetTransport() override {
        if (host_) enet_host_destroy(host_);
        if (--gEnetUsers == 0) enet_deinitialize();
    }

    bool Listen(std::string_view address) override {
        ENetAddress addr{};
        if (host_ || !ParseAddress(address, addr, true)) return false;
        host_ = enet_host_create(&addr, std::size_t(maxConnections_), 2, 0, 0);
        if (!host_) return false;
        ApplyLimits();
        return true;
    }

    bool Connect(std::string_view address) override {
        ENetAddress addr{};
        if (host_ || !ParseAddress(address, addr, false)) return false;
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!host_) return false;
        ApplyLimits();
        ENetPeer* peer = enet_host_connect(host_, &addr, 2, 0);
        if (!peer) return false;
        enet_peer_timeout(peer, 0, connectTimeoutMs_, connectTimeoutMs_);
        client_ = true;
        const ConnectionId id = nextId_++;
        peer->data = reinterpret_cast<void*>(std::uintptr_t(id));
        peers_[id] = peer;
        return true;
    }

    void Send(ConnectionId to, Channel channel, std::span<const std::uint8_t> data) override {
        auto it = peers_.find(to);
        if (it == peers_.end() || !connected_.contains(to)) return;
        const enet_uint32 flags =
            channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
        if (enet_peer_send(it->second, enet_uint8(channel), packet) != 0)
            enet_packet_destroy(packet);
    }

    void Disconnect(ConnectionId connection, DisconnectCode code) override {
        auto it = peers_.find(connection);
        if (it == peers_.end()) return;
        enet_peer_disconnect_later(it->second, enet_uint32(code));
        closing_.insert(connection);
    }

    void Close(DisconnectCode code) override {
        if (!host_) return;
        for (auto& [id, peer] : peers_) enet_peer_disconnect(peer, enet_uint32(code));
        enet_host_flush(host_);
        enet_host_destroy(host_);
        host_ = nullptr;
        peers_.clear();
        connected_.clear();
        closing_.clear();
    }

    void Poll(std::vector<TransportEvent>& out) override {
        if (!host_) return;
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 0) > 0) Handle(ev, out);
    }

    void Flush() override {
        if (host_) enet_host_flush(host_);
    }

    std::string Address(ConnectionId connection) const override {
        auto it = peers_.find(connection);
        if (it == peers_.end()) return {};
        char ip[64] = {};
        enet_address_get_host_ip(&it->second->address, ip, sizeof ip);
        return std::string(ip) + ":" + std::to_string(it->second->address.port);
    }

    void SetLimits(std::size_t maxPacketBytes, std::uint32_t connectTimeoutMs,
                   std::uint32_t peerTimeoutMs) override {
        maxPacketBytes_ = maxPacketBytes;
        connectTimeoutMs_ = connectTimeoutMs;
        peerTimeoutMs_ = peerTimeoutMs;
        ApplyLimits();
    }

private:
    void ApplyLimits() {
        if (!host_) return;
        // ENet refuses larger packets (and their fragments) before buffering them.
        host_->maximumPacketSize = maxPacketBytes_;
        host_->maximumWaitingData = maxPacketBytes_ * 4;
    }

    void Handle(const ENetEvent& ev, std::vector<TransportEvent>& out) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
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
                const bool wasConnected = connected_.erase(id) > 0;
                peers_.erase(id);
                if (closing_.erase(id) > 0) break;  // our own close: nothing to report
                if (!wasConnected && client_) {
                    out.push_back({TransportEvent::Type::ConnectFailed, id});
                } else if (wasConnected) {
                    TransportEvent e{TransportEvent::Type::Disconnected, id};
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
                e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                if (connected_.contains(id)) out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    int maxConnections_;
    ENetHost* host_ = nullptr;
    bool client_ = false;
    ConnectionId nextId_ = 1;
    std::unordered_map<ConnectionId, ENetPeer*> peers_;
    std::unordered_set<ConnectionId> connected_;
    std::unordered_set<ConnectionId> closing_;
    std::size_t maxPacketBytes_ = 64 * 1024;
    std::uint32_t connectTimeoutMs_ = 5000;
    std::uint32_t peerTimeoutMs_ = 10000;
};

}  // namespace

std::unique_ptr<Transport> CreateEnetTransport(int maxConnections) {
    return std::make_unique<EnetTransport>(maxConnections);
}

}  // namespace quarrow
