#pragma once
// Feeds one packet from outside into a session, as the host hears it from a client or as a
// client hears it from its host. The first byte picks the side and the channel; the rest is the
// packet. Shared by the libFuzzer target and the corpus replay in the normal tests.
#include <cstddef>
#include <cstdint>

namespace quarrow {

struct FuzzOutcome {
    int malformed = 0;  // packets the session dropped as malformed
    int refused = 0;    // updates, creations, destructions, events and values it refused
};

FuzzOutcome FuzzNetPacket(const std::uint8_t* data, std::size_t size);

}  // namespace quarrow
