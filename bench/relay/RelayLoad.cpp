#include "RelayLoad.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <cstring>

namespace quarrow::bench {

namespace {
// The same socket buffers as the relay's, so neither side loses a burst the other keeps.
void GiveRoom(ENetHost* host) {
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
}

}  // namespace

// Read from outside the thread, so it is exact whenever it is asked.
double CpuSecondsOf(std::thread& thread) {
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0.0;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

namespace {}  // namespace

RelayThread::RelayThread(RelayLimits limits) : relay_(limits, [](LogLevel, const std::string&) {}) {
    relay_.Listen("127.0.0.1:0");
    port_ = relay_.port();
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "relay");
        relay_.Serve([&] {
            forwarded_ = relay_.stats().packetsForwarded;
            return stop_.load();
        });
    });
}

RelayThread::~RelayThread() {
    stop_ = true;
    thread_.join();
}

EchoThread::EchoThread() {
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = 0;
    // As many peer slots as the relay's: ENet walks them all on every service.
    host_ = enet_host_create(&a, std::size_t(RelayLimits().maxConnections), 2, 0, 0);
    port_ = host_->address.port;
    GiveRoom(host_);
    // Serviced the way the relay serves: in batches of the same interval.
    thread_ =
        std::thread([this, batch = std::chrono::microseconds(RelayLimits().batchMicroseconds)] {
            pthread_setname_np(pthread_self(), "echo");
            ENetEvent ev;
            while (!stop_) {
                const auto begin = std::chrono::steady_clock::now();
                int result = enet_host_service(host_, &ev, 50);
                while (result > 0) {
                    // The packet goes straight back: ENet frees it once it is sent.
                    if (ev.type == ENET_EVENT_TYPE_RECEIVE &&
                        enet_peer_send(ev.peer, ev.channelID, ev.packet) != 0)
                        enet_packet_destroy(ev.packet);
                    result = enet_host_service(host_, &ev, 0);
                }
                enet_host_flush(host_);
                std::this_thread::sleep_until(begin + batch);
            }
        });
}

EchoThread::~EchoThread() {
    stop_ = true;
    thread_.join();
    enet_host_destroy(host_);
}

RawPeer::RawPeer(std::uint16_t port, std::uint32_t connectData) {
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    GiveRoom(host_);
    ENetAddress a{};
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer_ = enet_host_connect(host_, &a, 2, connectData);
}

void RawPeer::OnConnected() {
    connected = true;
    // ENet drops unreliable packets on its own when round trips vary (its congestion throttle);
    // on a busy machine that would measure the scheduler, not the relay. Off both ways.
    enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
}

RawPeer::~RawPeer() {
    enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
}

void RawPeer::Send(std::uint8_t channel, std::span<const std::uint8_t> header,
                   std::span<const std::uint8_t> body) {
    const enet_uint32 flags =
        channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* p = enet_packet_create(nullptr, header.size() + body.size(), flags);
    std::memcpy(p->data, header.data(), header.size());
    if (!body.empty()) std::memcpy(p->data + header.size(), body.data(), body.size());
    if (enet_peer_send(peer_, channel, p) != 0) enet_packet_destroy(p);
}

void RelayPeer::OnControl(RelayKind kind, RelayReader& r) {
    switch (kind) {
        case RelayKind::Challenge:
            raw_.Send(
                0, RelayWriter(RelayKind::Answer).U64(r.U64()).U32(kRelayProtocolVersion).bytes(),
                {});
            break;
        case RelayKind::Accepted:
            accepted = true;
            break;
        case RelayKind::Published:
            sessionId = r.U32();
            break;
        case RelayKind::Joined:
            joined = true;
            break;
        case RelayKind::PeerJoined:
            players.push_back(r.U32());
            break;
        default:
            break;
    }
}

void RelayPeer::Host(const std::string& name) {
    hosting_ = true;
    raw_.Send(0, RelayWriter(RelayKind::Publish).U8(4).Text(name).bytes(), {});
}

void RelayPeer::Join(std::uint32_t id) {
    raw_.Send(0, RelayWriter(RelayKind::Join).U32(id).bytes(), {});
}

void RelayPeer::Send(std::uint8_t channel, std::uint32_t player,
                     std::span<const std::uint8_t> body) {
    const std::uint8_t header[kRelayDataHeaderBytes] = {
        std::uint8_t(RelayKind::Data), std::uint8_t(player), std::uint8_t(player >> 8),
        std::uint8_t(player >> 16), std::uint8_t(player >> 24)};
    raw_.Send(channel, header, body);
}

}  // namespace quarrow::bench
