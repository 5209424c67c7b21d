/*
 * Checks the bounds of Random's integer and float draws, and that seeding again replays the same
 * values. Each test seeds first, so its draws do not depend on the tests run before it.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

namespace quarrow {
namespace {

TEST(Random, IntegerRangeExcludesTheTopAndGivesLoWhenEmpty) {
    Random::Seed(1);
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        sawLo |= v == 2;
        // The highest value Range(2, 5) can give is 4, because the upper bound is left out.
        sawTop |= v == 4;
    }
    EXPECT_TRUE(sawLo && sawTop);
    EXPECT_EQ(Random::Range(7, 7), 7);
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(Random, ValueStaysInTheClosedUnitInterval) {
    Random::Seed(2);
    // The two start the wrong way round so that the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, ASeedRepeatsTheSequence) {
    Random::Seed(42);
    const int a = Random::Range(0, 1000000);
    const float b = Random::Value();
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}

}  // namespace
}  // namespace quarrow
