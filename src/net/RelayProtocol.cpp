/*
 * Turns relay packets into bytes and back. RelayReader's fixed-width reads pass through Need,
 * whose first failure sticks, so callers can read a run of fields and test ok() or done() once at
 * the end. RelayWriter appends fields in the same little-endian order, starting with the kind byte
 * its constructor writes. The session list functions are built on both, and the reading side
 * refuses a whole packet rather than returning part of a list.
 */
#include "net/RelayProtocol.h"

#include <algorithm>

namespace quarrow {

namespace {
// A byte of 0x80 or more fails either way: as a signed char it is negative and fails the first
// test, as an unsigned one it fails the second.
bool Printable(char c) {
    return c >= 0x20 && c <= 0x7E;
}
constexpr std::uint8_t kInGameFlag = 1, kFullFlag = 2;
// Bytes of one list entry besides its name.
constexpr std::size_t kEntryFixedBytes = 4 + 1 + 1 + 1 + 1;
}  // namespace

// Refusal codes start at 100, clear of DisconnectCode's 0 to 4, so one number can carry either.
// There is no default case: other codes fall out to the empty string, which callers can test for.
std::string RelayRefusalText(std::uint32_t code) {
    switch (RelayRefusal(code)) {
        case RelayRefusal::Version:
            return "This game's version cannot use that relay";
        case RelayRefusal::TooManyFromAddress:
            return "Too many connections to the relay from this address";
        case RelayRefusal::RelayFull:
            return "The relay is full";
        case RelayRefusal::Challenge:
            return "The relay could not check this connection";
        case RelayRefusal::Malformed:
            return "The relay could not understand us";
        case RelayRefusal::TooFast:
            return "The relay dropped us for sending too fast";
        case RelayRefusal::Closing:
            return "The relay is shutting down";
    }
    return {};
}

bool RelayReader::Need(std::size_t n) {
    // Compares against what is left rather than computing at_ + n, which could overflow. at_ stays
    // within data_.size(), so the subtraction cannot wrap.
    if (!ok_ || data_.size() - at_ < n) ok_ = false;
    return ok_;
}

std::uint8_t RelayReader::U8() {
    return Need(1) ? data_[at_++] : 0;
}

std::uint16_t RelayReader::U16() {
    if (!Need(2)) return 0;
    const std::uint16_t v = std::uint16_t(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
}

std::uint32_t RelayReader::U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    // Goes from the last byte to the first, so 78 56 34 12 in hex becomes 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[at_ + std::size_t(i)];
    at_ += 4;
    return v;
}

std::uint64_t RelayReader::U64() {
    // Two statements, because the order of two calls within one expression is unspecified and the
    // halves could be swapped.
    const std::uint64_t lo = U32();
    const std::uint64_t hi = U32();
    return lo | (hi << 32);
}

std::string RelayReader::Text(std::size_t maxLength) {
    const std::size_t n = U8();
    // A length of 0 is refused, which also covers a failed U8, since that returns 0.
    if (!ok_ || n == 0 || n > maxLength || !Need(n)) {
        ok_ = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data_.data() + at_), n);
    at_ += n;
    for (char c : s)
        if (!Printable(c)) ok_ = false;
    return ok_ ? s : std::string();
}

std::span<const std::uint8_t> RelayReader::Rest() {
    if (!ok_) return {};
    auto rest = data_.subspan(at_);
    // Consumes everything, so done() holds afterwards. An empty result may mean no bytes or a
    // failed reader; ok() tells which.
    at_ = data_.size();
    return rest;
}

RelayWriter& RelayWriter::U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

RelayWriter& RelayWriter::U16(std::uint16_t v) {
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
    return *this;
}

RelayWriter& RelayWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(v >> (8 * i)));
    return *this;
}

RelayWriter& RelayWriter::U64(std::uint64_t v) {
    U32(std::uint32_t(v));
    return U32(std::uint32_t(v >> 32));
}

RelayWriter& RelayWriter::Text(std::string_view text) {
    // Cut first, so the length byte matches the bytes that follow.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    U8(std::uint8_t(n));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    return *this;
}

RelayWriter& RelayWriter::Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

bool ValidSessionName(std::string_view name) {
    if (name.empty() || name.size() > kMaxSessionNameLength) return false;
    for (char c : name)
        if (!Printable(c)) return false;
    return true;
}

std::string CleanSessionName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && out.size() < kMaxSessionNameLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {  // one '?' for a whole UTF-8 sequence
            // Skips the continuation bytes, so the two bytes C3 A9 give one '?' and count once
            // towards the limit.
            while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80)
                ++i;
            out += '?';
        } else {
            out += Printable(char(c)) ? char(c) : '?';
        }
    }
    return out;
}

std::vector<std::uint8_t> WriteSessionList(std::span<const SessionInfo> sessions) {
    const std::size_t n = std::min(sessions.size(), kMaxListedSessions);
    RelayWriter w(RelayKind::List);
    w.U16(std::uint16_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        const SessionInfo& s = sessions[i];
        // The clamps stop large numbers from wrapping in a byte: 300 is sent as 255, not 44.
        w.U32(s.id)
            .U8(std::uint8_t(std::clamp(s.players, 0, 255)))
            .U8(std::uint8_t(std::clamp(s.maxPlayers, 0, 255)))
            .U8(std::uint8_t((s.inGame ? kInGameFlag : 0) | (s.full ? kFullFlag : 0)))
            .Text(s.name);
    }
    return w.Take();
}

std::optional<std::vector<SessionInfo>> ReadSessionList(std::span<const std::uint8_t> packet) {
    RelayReader r(packet);
    if (RelayKind(r.U8()) != RelayKind::List) return std::nullopt;
    const std::size_t n = r.U16();
    // Each entry takes at least its fixed bytes and one name byte: a count that the packet
    // cannot hold is refused before anything is reserved for it.
    if (!r.ok() || n > kMaxListedSessions || r.remaining() < n * (kEntryFixedBytes + 1))
        return std::nullopt;
    std::vector<SessionInfo> out;
    out.reserve(n);
    // The size check above guarantees 9 bytes per entry, 27 for three, but longer names can still
    // run out, so each entry is checked again.
    for (std::size_t i = 0; i < n; ++i) {
        SessionInfo s;
        s.id = r.U32();
        s.players = r.U8();
        s.maxPlayers = r.U8();
        const std::uint8_t flags = r.U8();
        s.name = r.Text(kMaxSessionNameLength);
        // One bad entry rejects the entire list, including one with a flag bit this reader does
        // not know.
        if (!r.ok() || s.id == 0 || (flags & ~(kInGameFlag | kFullFlag)) ||
            s.players > s.maxPlayers)
            return std::nullopt;
        s.inGame = flags & kInGameFlag;
        s.full = flags & kFullFlag;
        out.push_back(std::move(s));
    }
    // Bytes left over after the last entry also make the packet malformed.
    if (!r.done()) return std::nullopt;
    return out;
}

}  // namespace quarrow
