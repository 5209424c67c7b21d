#pragma once
// Counters of one relay, for its log, the tests and the benchmarks.
#include <cstdint>
#include <string>

namespace quarrow {

struct RelayStats {
    int connections = 0;  // ENet peers now (in the handshake or past it)
    int sessions = 0;     // open sessions now
    std::uint64_t sessionsOpened = 0;
    std::uint64_t sessionsClosed = 0;
    std::uint64_t packetsForwarded = 0;
    std::uint64_t bytesForwarded = 0;
    std::uint64_t malformedPackets = 0;    // dropped: truncated, out of range, unknown, unexpected
    std::uint64_t refusedConnections = 0;  // over a limit or a failed challenge
    std::uint64_t refusedPublishes = 0;
    std::uint64_t refusedJoins = 0;
    std::uint64_t rateLimited = 0;  // packets dropped (or peers dropped) for going too fast
    std::string lastMalformed;      // why the last malformed packet was dropped
};

}  // namespace quarrow
