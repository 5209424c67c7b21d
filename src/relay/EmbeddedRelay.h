#pragma once
// A relay inside the game: a host whose "relayAddress" setting is empty runs one, listening on
// every interface at NetConfig::relayPort, and publishes its session there through loopback; a
// friend on the same network joins by putting the host's address in their "relayAddress".
// It runs on its own thread with its own ENet host (each ENet host is serviced by one thread).
//
//   relay_ = StartEmbeddedRelay("*:" + std::to_string(net.config().relayPort));
//   net.StartRelayHost("");   // loopback: this machine's relay (also when another already runs)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "relay/RelayLimits.h"
#include "relay/RelayStats.h"

namespace quarrow {

class EmbeddedRelay {
public:
    virtual ~EmbeddedRelay() = default;  // stops the relay: its sessions close, peers are told
    // The port it listens on (the kernel's choice when asked for port 0).
    virtual std::uint16_t port() const = 0;
    // A copy of its counters, safe to take from any thread.
    virtual RelayStats stats() const = 0;
};

// listenAddress: "port", ":port", "*:port" (every interface) or "ip:port". Null, with an error
// logged, when it cannot listen there (the port is taken, for one).
std::unique_ptr<EmbeddedRelay> StartEmbeddedRelay(std::string_view listenAddress,
                                                  RelayLimits limits = {});

}  // namespace quarrow
