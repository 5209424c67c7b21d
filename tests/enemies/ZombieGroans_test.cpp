#include "enemies/ZombieGroans.h"

#include <gtest/gtest.h>

namespace quarrow {
namespace {

TEST(ZombieGroans, NearerAndMoreZombiesGroanLouderAndMoreOften) {
    const ZombieGroans g;                    // hearing 18, every 5 s to 0.9 s, volume 0.25 to 1
    EXPECT_FALSE(g.PlanFor(1e9f, 0).groan);  // nobody near
    EXPECT_FALSE(g.PlanFor(g.hearingRange, 3).groan);  // at the edge: not heard
    const auto far = g.PlanFor(15.0f, 1), near = g.PlanFor(2.0f, 1);
    ASSERT_TRUE(far.groan && near.groan);
    EXPECT_GT(near.volume, far.volume);
    EXPECT_LT(near.seconds, far.seconds);
    EXPECT_FLOAT_EQ(g.PlanFor(0.0f, 1).volume, 1.0f);
    EXPECT_FLOAT_EQ(g.PlanFor(0.0f, 1).seconds, g.fastest);
    EXPECT_LT(g.PlanFor(15.0f, 4).seconds, far.seconds);  // a crowd groans more often
    EXPECT_FLOAT_EQ(g.PlanFor(15.0f, 40).seconds, g.PlanFor(15.0f, 6).seconds);
}

}  // namespace
}  // namespace quarrow
