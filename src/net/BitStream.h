#pragma once
// Bit packing for packets. Values are written least significant bit first. The reader never
// reads past its buffer: the first failed read records why and every later read returns 0, so
// a decoder checks ok() once at a point where it would act on what it read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

class BitWriter {
public:
    void Write(std::uint64_t value, int bits);  // bits in [0, 64]
    void WriteBool(bool v) { Write(v ? 1 : 0, 1); }
    void WriteFloat(float v);
    // Exp-Golomb: 1 bit for 0, 3 bits for 1-2, 5 bits for 3-6, ... up to 65 bits.
    void WriteVar(std::uint64_t value);
    // 7-bit length then 7 bits per character; the caller keeps text ASCII and <= kMaxTextLength.
    void WriteText(std::string_view text);
    void Append(const BitWriter& other);

    std::size_t bitCount() const { return bits_; }
    std::size_t byteCount() const { return (bits_ + 7) / 8; }
    // Pads the last byte with zeros and returns the packed bytes; nothing may be written after.
    const std::vector<std::uint8_t>& Finish();
    void Clear();

private:
    void FlushScratch();
    std::vector<std::uint8_t> bytes_;
    std::uint64_t scratch_ = 0;  // bits not yet in bytes_
    int scratchBits_ = 0;
    std::size_t bits_ = 0;
    bool finished_ = false;
};

// Texts travel as 7-bit ASCII with a 7-bit length.
constexpr int kMaxTextLength = 127;
// Exp-Golomb bits of a value, for budgets and benchmarks.
int VarBits(std::uint64_t value);
int TextBits(std::string_view text);

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint64_t Read(int bits);  // bits in [0, 64]
    bool ReadBool() { return Read(1) != 0; }
    float ReadFloat();
    // Fails (with "why") when the value has more than 64 significant bits or exceeds max.
    std::uint64_t ReadVar(std::uint64_t max, const char* why);
    std::string ReadText();

    bool ok() const { return error_ == nullptr; }
    // The first failure: a short, fixed description of what was wrong.
    const char* error() const { return error_ ? error_ : ""; }
    void Fail(const char* why) {
        if (!error_) error_ = why;
    }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() * 8 - pos_; }
    // True when only zero padding of the last byte is left.
    bool AtEnd() const;

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    const char* error_ = nullptr;
};

}  // namespace quarrow
