/*
 * Feeds made-up health values to HurtFeedback frame by frame, with no engine or scene, and reads
 * its alpha after them. One test covers the flash of single hits, the other the beat at low
 * health.
 */
#include "hud/HurtFeedback.h"

#include <gtest/gtest.h>

namespace quarrow {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A duration of one kFrame gives exactly one Update, since the second pass finds t equal to it.
float After(HurtFeedback& h, float health, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) h.Update(health, 100.0f, kFrame);
    return h.alpha();
}

TEST(HurtFeedback, AHitFlashesTheEdgeAndFadesAndABiggerHitShowsMore) {
    HurtFeedback graze, blow;
    EXPECT_EQ(After(graze, 100.0f, 0.5f), 0.0f);  // well: nothing
    After(blow, 100.0f, 0.1f);
    // Both have already seen full health, so these are drops of 5 and 30.
    graze.Update(95.0f, 100.0f, kFrame);
    blow.Update(70.0f, 100.0f, kFrame);
    EXPECT_GT(graze.alpha(), 0.1f);
    EXPECT_GT(blow.alpha(), graze.alpha());
    EXPECT_EQ(After(graze, 95.0f, graze.flashSeconds + 0.1f), 0.0f);
    // Healing is not a hit.
    After(graze, 96.0f, kFrame);
    EXPECT_EQ(graze.alpha(), 0.0f);
}

TEST(HurtFeedback, LowHealthBeatsUntilHealedAndTheDeadShowNothing) {
    HurtFeedback h;
    After(h, 20.0f, 2.0f);  // long past the hit's flash
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        h.Update(20.0f, 100.0f, kFrame);
        lowest = std::min(lowest, h.alpha());
        highest = std::max(highest, h.alpha());
    }
    EXPECT_GT(lowest, 0.05f);            // always there while low ...
    EXPECT_GT(highest, lowest + 0.05f);  // ... and beating
    EXPECT_EQ(After(h, 80.0f, 0.1f), 0.0f);
    After(h, 20.0f, 2.0f);
    EXPECT_EQ(After(h, 0.0f, kFrame), 0.0f);
}

}  // namespace
}  // namespace quarrow
