#pragma once
// The relay service: one ENet host that keeps the list of open sessions and forwards packets
// between each session's host and its players. It faces the internet:
// - a connecting peer must echo a random cookie before anything else it sends is read, and
//   until then nothing the relay sends is larger than what the peer sent;
// - connections and published sessions are limited per address and in all;
// - every field is bounded and checked before anything is allocated for it; a malformed packet
//   is counted and dropped, and a peer that keeps sending them is dropped;
// - each connection is held to a packet and byte rate.
// One thread: Listen, Service and Close are called from the thread that owns the relay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/SessionInfo.h"
#include "platform/core/Log.h"
#include "relay/RelayLimits.h"
#include "relay/RelayStats.h"

namespace quarrow {

class Relay {
public:
    // Where the relay's lines go (one per session opened or closed, and its warnings).
    using LogSink = std::function<void(LogLevel, const std::string&)>;

    explicit Relay(RelayLimits limits = {}, LogSink log = {});  // no sink: the game's Log
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // address: "port", ":port", "*:port" or "ip:port"; port 0 lets the kernel choose (see
    // port()). False, logged, when it cannot listen there.
    bool Listen(std::string_view address);
    std::uint16_t port() const;
    // Waits up to timeoutMs for traffic, then handles everything that has arrived.
    void Service(std::uint32_t timeoutMs);
    // Services in batches (RelayLimits::batchMicroseconds) until stopped() is true; stopped is
    // asked at least every 50 ms.
    void Serve(const std::function<bool()>& stopped);
    // Every session closes (players told), every peer is disconnected.
    void Close();

    const RelayStats& stats() const;
    // The open sessions, as the relay lists them.
    std::vector<SessionInfo> Sessions() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quarrow
