/*
 * Checks the bit-level writer and reader against each other: values are written with a given
 * number of bits and must be read back in the same order with the same widths. Bad input must
 * leave the reader in a failed state with a reason, instead of a wrong value.
 */
#include "net/BitStream.h"

#include <gtest/gtest.h>

#include <limits>

namespace quarrow {
namespace {

TEST(BitStream, ValuesOfEveryWidthRoundTrip) {
    BitWriter w;
    const std::uint64_t big = 0xFEDCBA9876543210ull;
    w.Write(5, 3);
    // Starts at bit 3, so the 64-bit value crosses byte borders throughout.
    w.Write(big, 64);
    w.WriteBool(true);
    w.WriteFloat(-2.5f);
    w.Write(0x3FF, 10);
    // Covers both ends of the 64-bit range and values on either side of powers of two, where the
    // encoded length changes.
    const std::uint64_t vars[] = {0, 1, 2, 3, 6, 7, 1000, 0xFFFFFFFFull, ~0ull};
    for (std::uint64_t v : vars) w.WriteVar(v);
    w.WriteText(std::string("a\0b", 3));
    const std::size_t bits = w.bitCount();
    BitReader r(w.Finish());
    EXPECT_EQ(r.Read(3), 5u);
    EXPECT_EQ(r.Read(64), big);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadFloat(), -2.5f);
    EXPECT_EQ(r.Read(10), 0x3FFu);
    for (std::uint64_t v : vars) EXPECT_EQ(r.ReadVar(~0ull, "x"), v);
    EXPECT_EQ(r.ReadText(), std::string("a\0b", 3));
    EXPECT_TRUE(r.ok());
    // The reader stops at the last bit written, and any padding in the final byte does not count
    // as unread data.
    EXPECT_EQ(r.position(), bits);
    EXPECT_TRUE(r.AtEnd());
}

TEST(BitStream, VarBitsMatchesWhatIsWritten) {
    for (std::uint64_t v : {0ull, 1ull, 2ull, 5ull, 255ull, 65536ull, ~0ull}) {
        BitWriter w;
        w.WriteVar(v);
        EXPECT_EQ(int(w.bitCount()), VarBits(v)) << v;
    }
    EXPECT_EQ(VarBits(0), 1);
    EXPECT_EQ(TextBits("abc"), 7 + 21);
}

TEST(BitStream, AppendKeepsBitsInOrder) {
    BitWriter a, b;
    a.Write(0b101, 3);
    // The first writer holds 3 bits, so the appended ones cannot be copied as whole bytes.
    b.Write(0x1234, 13);
    b.Write(1, 1);
    a.Append(b);
    BitReader r(a.Finish());
    EXPECT_EQ(r.Read(3), 0b101u);
    // The mask changes nothing, since 0x1234 is below 2^13 = 8192.
    EXPECT_EQ(r.Read(13), 0x1234u & 0x1FFF);
    EXPECT_EQ(r.Read(1), 1u);
}

TEST(BitStream, ReadingPastTheEndFailsOnceAndReadsZeroAfter) {
    const std::uint8_t data[] = {0xFF};
    BitReader r(data);
    EXPECT_EQ(r.Read(4), 0xFu);
    // Only 4 bits are left, so the read fails as a whole and returns no partial value.
    EXPECT_EQ(r.Read(8), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_STREQ(r.error(), "truncated");
    // Four bits were never consumed, yet the result is 0: after a failure the reader stays failed.
    EXPECT_EQ(r.Read(1), 0u);
}

TEST(BitStream, BadCountsAndLengthsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint64_t max;
        const char* error;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, ~0ull, "too long"},  // 65+ zeros
        {{0x00, 0xFF, 0xFF}, 10, "too big"},  // 2^9 - 1 > 10
        {{}, 10, "truncated"},
    };
    for (const Case& c : cases) {
        BitReader r(c.bytes);
        r.ReadVar(c.max, c.error);
        EXPECT_FALSE(r.ok());
        EXPECT_STREQ(r.error(), c.error);
    }
    const std::uint8_t longText[] = {0x7F, 0x41};  // claims 127 characters, holds one
    BitReader r(longText);
    EXPECT_EQ(r.ReadText(), "");
    EXPECT_STREQ(r.error(), "text longer than the packet");
}

}  // namespace
}  // namespace quarrow
