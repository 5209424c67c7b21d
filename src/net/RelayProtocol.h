#pragma once
// The relay's wire format, shared by the relay (src/relay) and the peers' relay transport.
//
// Every packet starts with one byte, its kind; integers are little-endian; a text is a length
// byte and that many printable ASCII bytes. Control packets travel on the reliable channel
// (ENet channel 0), so they stay in order with the game's reliable data around them. Data
// packets keep the channel they were sent on.
//
// The handshake: the peer connects with kRelayProtocolVersion as ENet's connect data; the relay
// answers with a Challenge carrying a random cookie (no larger than the connect request) and
// reads nothing else from the peer until an Answer echoes it. Then a host Publishes its
// session; a player Subscribes to the list and Joins a session by id.
//
//   peer -> relay                     relay -> peer
//   Answer   cookie:u64 version:u32   Challenge cookie:u64
//   Publish  maxPlayers:u8 name:text  Accepted
//   InGame   flag:u8                  Published sessionId:u32 | PublishRefused reason:text
//   Subscribe                         List count:u16 {id:u32 players:u8 max:u8 flags:u8 name}
//   Join     sessionId:u32            Joined sessionId:u32 | JoinRefused reason:text
//   Kick     client:u32 code:u32      PeerJoined client:u32 (to the host)
//   Data     client:u32 bytes         PeerLeft client:u32 code:u32 (to the host)
//                                     Closed code:u32 (to a player: out of its session)
//                                     Data client:u32 bytes
// Data from the host names the player it goes to, and data to the host names the player it
// came from; a player sends 0 there and receives 0. The relay rewrites that field in place and
// forwards the very packet it received: nothing is allocated or copied per packet.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/SessionInfo.h"

namespace quarrow {

// Bumped whenever this format changes; carried in ENet's connect request.
constexpr std::uint32_t kRelayProtocolVersion = 0x51520101;
// The list carries at most this many sessions (the oldest first).
constexpr std::size_t kMaxListedSessions = 1000;
constexpr std::size_t kMaxRelayReasonLength = 80;
// A data packet's header: its kind and the player field.
constexpr std::size_t kRelayDataHeaderBytes = 5;

enum class RelayKind : std::uint8_t {
    Answer = 0x01,
    Publish = 0x02,
    InGame = 0x03,
    Subscribe = 0x04,
    Join = 0x05,
    Kick = 0x06,
    Data = 0x10,
    Challenge = 0x81,
    Accepted = 0x82,
    Published = 0x83,
    PublishRefused = 0x84,
    List = 0x85,
    Joined = 0x86,
    JoinRefused = 0x87,
    PeerJoined = 0x88,
    PeerLeft = 0x89,
    Closed = 0x8A,
};

// ENet disconnect data the relay sends with a refusal (besides the game's DisconnectCode).
enum class RelayRefusal : std::uint32_t {
    Version = 100,  // another protocol version
    TooManyFromAddress = 101,
    RelayFull = 102,
    Challenge = 103,  // the cookie was not echoed (in time)
    Malformed = 104,  // kept sending what the relay does not understand
    TooFast = 105,    // over the rate limits
    Closing = 106,    // the relay is shutting down
};
// The words for the player, or "" for a code that is not a refusal.
std::string RelayRefusalText(std::uint32_t code);

// Reads a packet field by field; any read past the end fails the whole reader.
class RelayReader {
public:
    explicit RelayReader(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    // A text of 1..maxLength printable ASCII bytes; otherwise fails.
    std::string Text(std::size_t maxLength);
    std::span<const std::uint8_t> Rest();
    bool ok() const { return ok_; }
    // ok and every byte read.
    bool done() const { return ok_ && at_ == data_.size(); }
    std::size_t remaining() const { return ok_ ? data_.size() - at_ : 0; }
    std::span<const std::uint8_t> whole() const { return data_; }

private:
    bool Need(std::size_t n);
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

class RelayWriter {
public:
    explicit RelayWriter(RelayKind kind) { U8(std::uint8_t(kind)); }
    RelayWriter& U8(std::uint8_t v);
    RelayWriter& U16(std::uint16_t v);
    RelayWriter& U32(std::uint32_t v);
    RelayWriter& U64(std::uint64_t v);
    RelayWriter& Text(std::string_view text);  // cut to 255 bytes
    RelayWriter& Bytes(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// A name a host may publish: 1..kMaxSessionNameLength printable ASCII characters.
bool ValidSessionName(std::string_view name);
// What the game publishes for a name: non-printable characters become '?', cut to the limit.
std::string CleanSessionName(std::string_view name);

// The list packet, and its reading (nullopt when anything in it is malformed).
std::vector<std::uint8_t> WriteSessionList(std::span<const SessionInfo> sessions);
std::optional<std::vector<SessionInfo>> ReadSessionList(std::span<const std::uint8_t> packet);

}  // namespace quarrow
