#pragma once
// Tuning of the networking layer. Defaults are the shipped values; LoadNetConfig reads a
// [net] table of a data file over them.
#include <cstddef>
#include <cstdint>

namespace quarrow {

class DataTable;

struct NetConfig {
    // State updates go out every this many 60 Hz ticks: 2 is 30 Hz, which keeps 4 players and
    // 40 moving enemies near 40 kB/s per client (bench/net) and interpolates smoothly.
    int sendIntervalTicks = 2;
    // Four roster rows: the host and at most three clients.
    int maxClients = 3;
    // Unreliable packets stay under a typical path MTU so they are never fragmented.
    std::size_t maxStatePacketBytes = 1200;
    int maxStatePacketsPerSend = 8;
    // Largest reliable packet accepted (a late joiner's catch-up is split into packets this big).
    std::size_t maxReliablePacketBytes = 64 * 1024;
    // Remote transforms are shown this many seconds behind the newest update.
    double interpolationDelay = 0.1;
    // A sent packet counts as lost when this many later packets were acknowledged without it,
    // or when it is this many ticks old and a later one was acknowledged.
    int lossAfterPackets = 8;
    int lossAfterTicks = 20;
    // ENet: give up a connection attempt / a silent peer after this many milliseconds.
    std::uint32_t connectTimeoutMs = 5000;
    std::uint32_t peerTimeoutMs = 10000;
    // A host's slots are few: a connection must finish ENet's handshake within
    // handshakeTimeoutMs and send the game's hello within helloTimeoutMs of opening, or it is
    // dropped; at most maxPeersPerAddress connections come from one address.
    std::uint32_t handshakeTimeoutMs = 2000;
    std::uint32_t helloTimeoutMs = 3000;
    int maxPeersPerAddress = 4;
    std::uint16_t defaultPort = 27960;
    // The relay's port: where quarrow-relay and a host's own relay listen by default.
    std::uint16_t relayPort = 27961;
    // Players who join a running game watch it; the host admits at most this many of them.
    int maxSpectators = 4;
};

// ENet slots of a listening host: every player and spectator, and a few more so that a refused
// client still hears why.
inline int EnetHostSlots(const NetConfig& c) {
    return c.maxClients + c.maxSpectators + 4;
}

// Reads sendIntervalTicks, maxClients, ... from the table (missing keys keep the defaults).
// Out-of-range values throw DataError naming the key.
NetConfig LoadNetConfig(const DataTable& table);

}  // namespace quarrow
