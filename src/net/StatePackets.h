#pragma once
// State packets, on the unreliable channel:
//
//   header   sequence 16, ack 16, ack bits 32, wants-ack 1
//   updates  { 1, entity id, property number, value, { 1, number, value }*, 0 }*, 0
//
// An entity id is 1 + Exp-Golomb(serial - previous serial - 1) when it follows the previous
// entity of the packet from the same peer, else 0 + Exp-Golomb(peer) + Exp-Golomb(serial).
// Property numbers take StateSchema::indexBits() bits and ascend within an update; an update
// carries at most 16 properties and 512 bits of values (one larger property travels alone).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "net/BitStream.h"
#include "net/NetTypes.h"
#include "net/StateAccess.h"

namespace quarrow {

constexpr int kMaxPropertiesPerUpdate = 16;
constexpr int kMaxUpdateDataBits = 512;
constexpr int kStateHeaderBits = 65;

struct StatePacketHeader {
    std::uint16_t sequence = 0;
    std::uint16_t ack = 0;
    std::uint32_t ackBits = 0;
    bool wantsAck = false;  // carries updates, or asks for the fate of earlier ones
};

void WriteStateHeader(BitWriter& out, const StatePacketHeader& h);
bool ReadStateHeader(BitReader& in, StatePacketHeader& h);

// Picks the properties of one update from a dirty mask: lowest numbers first, stopping at the
// first that no longer fits the budget. Returns the data bits of the chosen ones.
int ChooseUpdate(const State& state, const std::vector<std::uint64_t>& dirty,
                 std::vector<std::uint16_t>& chosen);

class UpdateWriter {
public:
    explicit UpdateWriter(BitWriter& out) : out_(out) {}
    // Bits that Entity() will add for this entity with these properties.
    int Cost(NetId id, const State& state, std::span<const std::uint16_t> props) const;
    void Entity(NetId id, const State& state, std::span<const std::uint16_t> props);
    void Finish() { out_.Write(0, 1); }
    // Ends the current packet's list and starts counting ids afresh for a new packet.
    void Reset() { previous_ = {}; }

private:
    int IdBits(NetId id) const;
    BitWriter& out_;
    NetId previous_{0, 0};
};

struct DecodedUpdate {
    NetId id;
    const StateSchema* schema = nullptr;
    std::uint32_t first = 0;  // its values in the values list
    std::uint32_t count = 0;
};
struct DecodedValue {
    std::uint16_t property = 0;
    PropertyValue value;
};

enum class UpdatesResult {
    Complete,       // every update read
    UnknownEntity,  // stopped at an entity this peer has not heard of (its creation is on its way)
    Malformed,      // the reader says why
};

// schemaOf(id): the schema of an entity this peer knows (live, or lately destroyed, so that its
// bits can be skipped), or null. Appends to updates and values (reused between packets).
UpdatesResult ReadUpdates(BitReader& in, const std::function<const StateSchema*(NetId)>& schemaOf,
                          std::vector<DecodedUpdate>& updates, std::vector<DecodedValue>& values);

}  // namespace quarrow
