#pragma once
// What an operator can bound on a relay that faces the internet. The defaults suit a relay for
// a few hundred players on one core; quarrow-relay takes each as a flag.
#include <cstddef>
#include <cstdint>

namespace quarrow {

struct RelayLimits {
    int maxConnections = 1024;         // ENet peers in all (hosts, players, browsers)
    int maxConnectionsPerAddress = 8;  // one household behind one NAT
    int maxSessions = 256;             // open sessions in all (the list carries them all)
    int maxSessionsPerAddress = 2;
    int maxPlayersPerSession = 4;             // a published maxPlayers above this is refused
    int maxSpectatorsPerSession = 4;          // players who join a running game
    std::size_t maxPacketBytes = 65536 + 64;  // the game's largest reliable packet and our header
    int maxPacketsPerSecond = 2000;  // per connection, averaged over a second (a burst of 2x)
    std::size_t maxBytesPerSecond = 2 * 1024 * 1024;  // per connection, the same way
    std::uint32_t handshakeTimeoutMs = 5000;          // to echo the challenge
    int maxMalformedBeforeDisconnect = 16;            // counted per connection
    std::uint32_t peerTimeoutMs = 10000;              // a silent peer is dropped after this
    // Shutting down: how long to wait for the peers to hear it (quarrow-relay waits; a relay in
    // a game's own process need not).
    std::uint32_t closeLingerMs = 0;
    // Serve handles traffic in batches at most this often: far fewer wake-ups under load, for
    // at most this much added delay per hop.
    std::uint32_t batchMicroseconds = 1000;
    std::uint32_t listIntervalMs = 200;  // changes reach the browsers at most this often
};

}  // namespace quarrow
