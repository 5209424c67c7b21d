/*
 * Packs property updates into a bit stream and reads them back. ChooseUpdate picks which changed
 * properties of an entity fit in one update, UpdateWriter prices and writes them, and ReadUpdates
 * decodes them into flat lists without touching a State. Ids are written relative to the entity
 * before, so writer and reader must go through the entities in the same order.
 */
#include "net/StatePackets.h"

#include <bit>

namespace quarrow {

// Order and widths must match ReadStateHeader; the stream carries no field tags.
void WriteStateHeader(BitWriter& out, const StatePacketHeader& h) {
    out.Write(h.sequence, 16);
    out.Write(h.ack, 16);
    out.Write(h.ackBits, 32);
    out.WriteBool(h.wantsAck);
}

bool ReadStateHeader(BitReader& in, StatePacketHeader& h) {
    h.sequence = std::uint16_t(in.Read(16));
    h.ack = std::uint16_t(in.Read(16));
    h.ackBits = std::uint32_t(in.Read(32));
    h.wantsAck = in.ReadBool();
    // Checked once after the last field, so h means something only when this returns true.
    return in.ok();
}

int ChooseUpdate(const State& state, const std::vector<std::uint64_t>& dirty,
                 std::vector<std::uint16_t>& chosen) {
    chosen.clear();
    int bits = 0;
    const int n = state.schema().propertyCount();
    for (std::size_t w = 0; w < dirty.size(); ++w) {
        std::uint64_t word = dirty[w];
        while (word) {
            const int p = int(w * 64) + std::countr_zero(word);
            // Clears the lowest set bit, the one just taken. Properties thus come out in ascending
            // order, which ReadUpdates insists on.
            word &= word - 1;
            if (p >= n) return bits;
            const int b = StateAccess::DataBits(state, p);
            // The first property is taken whatever its size, or a long text could never be sent.
            // After that the limit holds: two transforms are 448 bits, and a third would make 672,
            // so it waits for another update.
            if (!chosen.empty() && bits + b > kMaxUpdateDataBits) return bits;
            chosen.push_back(std::uint16_t(p));
            bits += b;
            if (bits >= kMaxUpdateDataBits || int(chosen.size()) == kMaxPropertiesPerUpdate)
                return bits;
        }
    }
    return bits;
}

// Must price an id exactly as Entity writes it. After serial 10, serial 13 of the same peer costs
// the flag and a gap of 2; serials that do not rise, or another peer, need the full id.
int UpdateWriter::IdBits(NetId id) const {
    if (id.peer == previous_.peer && id.serial > previous_.serial)
        return 1 + VarBits(id.serial - previous_.serial - 1);
    return 1 + VarBits(id.peer) + VarBits(id.serial);
}

int UpdateWriter::Cost(NetId id, const State& state, std::span<const std::uint16_t> props) const {
    int bits = 1 + IdBits(id);
    for (std::uint16_t p : props)
        bits += 1 + state.schema().indexBits() + StateAccess::DataBits(state, p);
    return bits;  // the last "more" bit is counted in place of the first property's
}

void UpdateWriter::Entity(NetId id, const State& state, std::span<const std::uint16_t> props) {
    out_.Write(1, 1);
    if (id.peer == previous_.peer && id.serial > previous_.serial) {
        out_.Write(1, 1);
        out_.WriteVar(id.serial - previous_.serial - 1);
    } else {
        out_.Write(0, 1);
        out_.WriteVar(id.peer);
        out_.WriteVar(id.serial);
    }
    // Cost depends on this too, so a price computed before this call may not hold for the next
    // entity.
    previous_ = id;
    const int indexBits = state.schema().indexBits();
    for (std::size_t i = 0; i < props.size(); ++i) {
        if (i > 0) out_.Write(1, 1);
        out_.Write(props[i], indexBits);
        StateAccess::Encode(state, props[i], out_);
    }
    out_.Write(0, 1);
}

UpdatesResult ReadUpdates(BitReader& in, const std::function<const StateSchema*(NetId)>& schemaOf,
                          std::vector<DecodedUpdate>& updates, std::vector<DecodedValue>& values) {
    // Gaps count from here, so the writer has to start from the same id.
    NetId previous{0, 0};
    while (in.ReadBool()) {
        NetId id;
        if (in.ReadBool()) {
            const std::uint64_t gap = in.ReadVar(0xFFFFFFFFull, "entity id out of range");
            // Summed in 64 bits, so a gap running past the last serial is caught and does not wrap
            // round to another entity's id.
            if (previous.serial + gap + 1 > 0xFFFFFFFFull) in.Fail("entity id out of range");
            id = {previous.peer, std::uint32_t(previous.serial + gap + 1)};
        } else {
            id.peer = PeerId(in.ReadVar(kNoPeer - 1, "entity peer out of range"));
            id.serial = std::uint32_t(in.ReadVar(0xFFFFFFFFull, "entity id out of range"));
        }
        if (!in.ok()) return UpdatesResult::Malformed;
        previous = id;
        const StateSchema* schema = schemaOf(id);
        // Value widths depend on the schema, so nothing after an unknown entity can be read.
        // Updates decoded before it stay in the lists.
        if (!schema) return UpdatesResult::UnknownEntity;
        if (schema->propertyCount() == 0) {
            in.Fail("update of a state without properties");
            return UpdatesResult::Malformed;
        }
        // Remembers an index into values, not a pointer, because the list keeps growing and may
        // move.
        DecodedUpdate u{id, schema, std::uint32_t(values.size()), 0};
        int bits = 0;
        int last = -1;
        do {
            const int p = int(in.Read(schema->indexBits()));
            if (!in.ok()) return UpdatesResult::Malformed;
            // Strictly ascending numbers also rule out the same property twice in one update.
            if (p >= schema->propertyCount() || p <= last) {
                in.Fail(p <= last ? "property numbers not ascending"
                                  : "property number out of range");
                return UpdatesResult::Malformed;
            }
            if (int(u.count) == kMaxPropertiesPerUpdate) {
                in.Fail("more than 16 properties in an update");
                return UpdatesResult::Malformed;
            }
            last = p;
            values.push_back({std::uint16_t(p), {}});
            if (!StateAccess::Decode(*schema, p, in, values.back().value))
                return UpdatesResult::Malformed;
            const PropertyInfo& info = schema->property(p);
            bits += info.kind == PropertyKind::String ? TextBits(values.back().value.text)
                                                      : StateSchema::FixedBits(info.kind);
            ++u.count;
            // A single property may exceed the limit, matching the exception ChooseUpdate makes
            // for its first.
            if (u.count > 1 && bits > kMaxUpdateDataBits) {
                in.Fail("update over 512 bits of values");
                return UpdatesResult::Malformed;
            }
        } while (in.ReadBool());
        if (!in.ok()) return UpdatesResult::Malformed;
        updates.push_back(u);
    }
    // A failed read can end the loop just as the closing 0 bit does; only the reader's state tells
    // them apart.
    return in.ok() ? UpdatesResult::Complete : UpdatesResult::Malformed;
}

}  // namespace quarrow
