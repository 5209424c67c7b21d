/*
 * Packs values of up to 64 bits into bytes, lowest bit first, and reads them back in the same
 * order. BitWriter gathers bits in scratch_ and moves whole bytes to bytes_; Finish pads the last
 * one with zeros. BitReader walks data_ by bit position, and once error_ is set its reads return
 * zero or empty text. VarBits and TextBits must match the sizes that WriteVar and WriteText emit.
 */
#include "net/BitStream.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace quarrow {

namespace {
std::uint64_t LowBits(std::uint64_t v, int bits) {
    return bits >= 64 ? v : (v & ((std::uint64_t(1) << bits) - 1));
}
}  // namespace

void BitWriter::FlushScratch() {
    while (scratchBits_ >= 8) {
        bytes_.push_back(std::uint8_t(scratch_ & 0xFF));
        scratch_ >>= 8;
        scratchBits_ -= 8;
    }
}

void BitWriter::Write(std::uint64_t value, int bits) {
    if (bits <= 0) return;
    assert(!finished_ && "BitWriter::Write after Finish");
    value = LowBits(value, bits);
    bits_ += std::size_t(bits);
    // The scratch holds fewer than 8 bits between calls, so 56 fit at once.
    while (bits > 0) {
        // With 5 bits waiting, a 64-bit value goes in as 56 bits, making 61 and leaving 5 after
        // the flush, and then as the last 8.
        const int take = bits > 56 ? 56 : bits;
        scratch_ |= LowBits(value, take) << scratchBits_;
        scratchBits_ += take;
        FlushScratch();
        value = take >= 64 ? 0 : value >> take;
        bits -= take;
    }
}

void BitWriter::WriteFloat(float v) {
    Write(std::bit_cast<std::uint32_t>(v), 32);
}

void BitWriter::WriteVar(std::uint64_t value) {
    if (value == ~std::uint64_t(0)) {
        // value + 1 overflows: 64 zeros then a 1 and 64 bits of value.
        Write(0, 64);
        Write(1, 1);
        Write(value, 64);
        return;
    }
    // The zeros tell the reader how many bits follow the leading 1. Value 4 gives v = 5, binary
    // 101: two zeros, a 1, then the low bits 01, five bits in all. Adding 1 lets value 0 be coded
    // as a single 1.
    const std::uint64_t v = value + 1;
    const int n = std::bit_width(v);
    Write(0, n - 1);
    Write(1, 1);  // the leading 1 of v, written separately so the reader finds it first
    Write(v, n - 1);
}

void BitWriter::WriteText(std::string_view text) {
    const std::size_t n = text.size() > kMaxTextLength ? kMaxTextLength : text.size();
    Write(n, 7);
    for (std::size_t i = 0; i < n; ++i) Write(std::uint8_t(text[i]) & 0x7F, 7);
}

void BitWriter::Append(const BitWriter& other) {
    // Whole bytes first, then the other's last partial byte (in its scratch, or padded when
    // the other is finished).
    const std::size_t whole = other.bits_ / 8;
    for (std::size_t i = 0; i < whole; ++i) Write(other.bytes_[i], 8);
    // bits_ leaves out the padding added by Finish, so only bits that were written are copied.
    const int rest = int(other.bits_ % 8);
    if (rest == 0) return;
    Write(other.finished_ ? other.bytes_[whole] : other.scratch_, rest);
}

const std::vector<std::uint8_t>& BitWriter::Finish() {
    if (!finished_ && scratchBits_ > 0) {
        bytes_.push_back(std::uint8_t(scratch_ & 0xFF));
        scratch_ = 0;
        scratchBits_ = 0;
    }
    finished_ = true;
    return bytes_;
}

void BitWriter::Clear() {
    bytes_.clear();
    scratch_ = 0;
    scratchBits_ = 0;
    bits_ = 0;
    finished_ = false;
}

int VarBits(std::uint64_t value) {
    if (value == ~std::uint64_t(0)) return 129;
    return 2 * std::bit_width(value + 1) - 1;
}

int TextBits(std::string_view text) {
    const std::size_t n = text.size() > kMaxTextLength ? kMaxTextLength : text.size();
    return 7 + 7 * int(n);
}

std::uint64_t BitReader::Read(int bits) {
    if (bits <= 0 || error_) return 0;
    // Checked before pos_ moves, so a read that does not fit consumes nothing.
    if (std::size_t(bits) > remaining()) {
        Fail("truncated");
        return 0;
    }
    std::uint64_t out = 0;
    int got = 0;
    while (got < bits) {
        const std::size_t byte = pos_ / 8;
        const int offset = int(pos_ % 8);
        // Stops at the end of the current byte: 10 bits from position 5 are read as 3, then 7.
        const int take = std::min(8 - offset, bits - got);
        const std::uint64_t chunk = (std::uint64_t(data_[byte]) >> offset) & ((1u << take) - 1);
        out |= chunk << got;
        got += take;
        pos_ += std::size_t(take);
    }
    return out;
}

float BitReader::ReadFloat() {
    return std::bit_cast<float>(std::uint32_t(Read(32)));
}

std::uint64_t BitReader::ReadVar(std::uint64_t max, const char* why) {
    int zeros = 0;
    while (!error_ && Read(1) == 0) {
        if (++zeros > 64) {
            Fail(why);
            return 0;
        }
    }
    if (error_) return 0;
    std::uint64_t value;
    if (zeros == 64) {
        value = Read(64);
        // WriteVar uses 64 zeros for the all-ones value alone, so any other value here is refused.
        if (value != ~std::uint64_t(0)) Fail(why);
    } else {
        const std::uint64_t v = (std::uint64_t(1) << zeros) | Read(zeros);
        value = v - 1;
    }
    if (error_) return 0;
    if (value > max) {
        Fail(why);
        return 0;
    }
    return value;
}

std::string BitReader::ReadText() {
    const std::size_t n = std::size_t(Read(7));
    if (error_) return {};
    // A length the packet cannot hold fails before the string is allocated.
    if (n * 7 > remaining()) {
        Fail("text longer than the packet");
        return {};
    }
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) out[i] = char(Read(7));
    return out;
}

bool BitReader::AtEnd() const {
    // Padding is at most 7 zero bits, so a whole byte left over, or a 1 among the last bits, means
    // unread data.
    if (remaining() >= 8) return false;
    for (std::size_t p = pos_; p < data_.size() * 8; ++p)
        if ((data_[p / 8] >> (p % 8)) & 1) return false;
    return true;
}

}  // namespace quarrow
