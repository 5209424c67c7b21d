#pragma once
// Identifiers shared by every part of the networking layer.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace quarrow {

// A peer of a session: the host is 0; the host numbers clients from 1 as they join.
using PeerId = std::uint16_t;
constexpr PeerId kHostPeer = 0;
constexpr PeerId kNoPeer = 0xFFFF;

// An entity's identity across the session: the creating peer and that peer's own serial number,
// so a client can name its entity before the host has seen it.
struct NetId {
    PeerId peer = kNoPeer;
    std::uint32_t serial = 0;

    bool valid() const { return peer != kNoPeer; }
    auto operator<=>(const NetId&) const = default;
    std::string ToString() const;  // "peer:serial", or "none"
};

// A transport's handle of one link to another peer; 0 is never used.
using ConnectionId = std::uint32_t;
constexpr ConnectionId kNoConnection = 0;

enum class Channel : std::uint8_t {
    Reliable = 0,    // ordered and reliable: creations, destructions, events, scene loads
    Unreliable = 1,  // state updates, with our own acknowledgements
};

enum class SessionMode { Off, SinglePlayer, Host, Client };

// Why a connection ended, carried by the transport alongside the disconnect.
enum class DisconnectCode : std::uint32_t {
    Unknown = 0,        // the link timed out or broke
    Left = 1,           // the peer shut its session down
    HostEnded = 2,      // the host shut the session down
    Refused = 3,        // refused by the host: the reason text came before
    ProtocolError = 4,  // spoke something we do not understand
};

}  // namespace quarrow

template <>
struct std::hash<quarrow::NetId> {
    std::size_t operator()(const quarrow::NetId& id) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(id.peer) << 32) | id.serial);
    }
};
