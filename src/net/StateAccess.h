#pragma once
// The networking layer's side of a State: ownership, change collection, encoding and decoding of
// property values, remote application and transform driving. Game code never includes this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/BitStream.h"
#include "net/State.h"

namespace quarrow {

// One decoded property value, staged until the packet that carried it has been validated.
struct PropertyValue {
    std::uint32_t words[7] = {};
    std::string text;
};

class StateAccess {
public:
    static void SetOwner(State& s, bool owner) { s.owner_ = owner; }
    static void SetClock(State& s, const Time* clock) { s.clock_ = clock; }
    static void ShareIgnoredWriteLog(State& s, std::shared_ptr<std::vector<std::uint64_t>> log) {
        s.ignoredWrites_ = std::move(log);
    }

    // Properties changed since the last ClearChanged (a bit per property).
    static bool AnyChanged(const State& s) { return s.anyChanged_; }
    static const std::vector<std::uint64_t>& Changed(const State& s) { return s.changed_; }
    static void ClearChanged(State& s);

    // Bits of the property's value as Encode writes it.
    static int DataBits(const State& s, int p);
    static void Encode(const State& s, int p, BitWriter& out);
    // Reads one value of property p of the schema; false (reason in the reader) when malformed.
    static bool Decode(const StateSchema& schema, int p, BitReader& in, PropertyValue& out);
    // False when a decoded float of the value is not a number or infinite: a peer's garbage
    // must never reach a transform or the physics.
    static bool Finite(const PropertyInfo& info, const PropertyValue& v);

    // A value from the network on a copy that does not own the state: stored, marked (so a
    // host passes it on), notified; triggers run once per firing since the last count seen.
    static void ApplyRemote(State& s, int p, const PropertyValue& v);
    // Back to zero values (a copy whose template wrote into it before the snapshot arrived).
    static void ResetValues(State& s);
    // The value of a snapshot, before the copy is attached: stored without callbacks.
    static void Load(State& s, int p, const PropertyValue& v);
    // After attaching a copy built from a snapshot, runs its callbacks. Fresh (created while
    // this peer was in the session): every property that differs from its zero value, and the
    // triggers fired before the snapshot. Catch-up (a late joiner): every property, zeros
    // included, and no triggers.
    static void NotifyLoaded(State& s, bool fresh);
    static bool IsDefault(const State& s, int p);

    // Owner: bound objects' transforms into their properties.
    static void ReadBoundTransforms(State& s);
    // Other copies: bound objects follow their properties (interpolated where the schema says).
    static void DriveBoundTransforms(State& s, double now);
    static void SetInterpolationDelay(State& s, double seconds);
};

}  // namespace quarrow
