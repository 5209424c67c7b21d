#pragma once
// What the relay benchmarks drive: peers that speak the relay's protocol over raw ENet (so
// that the endpoints cost the same as a raw ENet client), a raw ENet echo server, and a relay
// on its own thread that knows how much processor time it used.
#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/EnetLibrary.h"
#include "net/RelayProtocol.h"
#include "relay/Relay.h"

namespace quarrow::bench {

// Processor seconds a running thread has used so far.
double CpuSecondsOf(std::thread& thread);

// A relay serviced by a thread of its own, on a free loopback port.
class RelayThread {
public:
    explicit RelayThread(RelayLimits limits);
    ~RelayThread();
    std::uint16_t port() const { return port_; }
    double cpuSeconds() { return CpuSecondsOf(thread_); }  // of the relay's thread so far
    std::uint64_t forwarded() const { return forwarded_.load(); }

private:
    Relay relay_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_{0};
    std::thread thread_;
};

// A raw ENet server that sends every packet back on its channel.
class EchoThread {
public:
    EchoThread();
    ~EchoThread();
    std::uint16_t port() const { return port_; }
    double cpuSeconds() { return CpuSecondsOf(thread_); }

private:
    EnetUse enet_;
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One raw ENet connection to a server on loopback.
class RawPeer {
public:
    RawPeer(std::uint16_t port, std::uint32_t connectData);
    ~RawPeer();
    // Services the connection; each packet received goes to onPacket(channel, bytes).
    template <typename Fn>
    void Pump(Fn&& onPacket) {
        ENetEvent ev;
        while (enet_host_service(host_, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) OnConnected();
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            onPacket(ev.channelID,
                     std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength));
            enet_packet_destroy(ev.packet);
        }
    }
    void Send(std::uint8_t channel, std::span<const std::uint8_t> header,
              std::span<const std::uint8_t> body);
    void Flush() { enet_host_flush(host_); }
    bool connected = false;

private:
    void OnConnected();
    EnetUse enet_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// A raw peer that answers the relay's challenge and then hosts or joins a session.
class RelayPeer {
public:
    explicit RelayPeer(std::uint16_t relayPort) : raw_(relayPort, kRelayProtocolVersion) {}
    // Handles the relay's control packets; data goes to onData(channel, player, body) (player
    // is 0 on a player's side).
    template <typename Fn>
    void Pump(Fn&& onData) {
        raw_.Pump([&](std::uint8_t channel, std::span<const std::uint8_t> p) {
            RelayReader r(p);
            const RelayKind kind = RelayKind(r.U8());
            if (kind == RelayKind::Data) {
                const std::uint32_t player = r.U32();
                onData(channel, player, r.Rest());
            } else {
                OnControl(kind, r);
            }
        });
    }
    void Pump() {
        Pump([](std::uint8_t, std::uint32_t, std::span<const std::uint8_t>) {});
    }
    void Host(const std::string& name);
    void Join(std::uint32_t sessionId);
    // Data to the relay: to that player (host) or to the host (player).
    void Send(std::uint8_t channel, std::uint32_t player, std::span<const std::uint8_t> body);
    void Flush() { raw_.Flush(); }

    bool accepted = false, joined = false;
    std::uint32_t sessionId = 0;
    std::vector<std::uint32_t> players;  // host: who joined

private:
    void OnControl(RelayKind kind, RelayReader& r);
    RawPeer raw_;
    bool hosting_ = false;
};

}  // namespace quarrow::bench
