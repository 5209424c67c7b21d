/*
 * Feeds timed positions along x into an interpolator with a delay of 0.1 and samples it at chosen
 * times, covering blending, the snap distance and a start after rest. Times are passed in, so no
 * test waits on a clock.
 */
#include "net/TransformInterpolator.h"

#include <gtest/gtest.h>

namespace quarrow {
namespace {

NetTransform At(float x) {
    return {{x, 0, 0}, glm::quat(1, 0, 0, 0)};
}

TEST(TransformInterpolator, ShowsValuesADelayLateBlendedBetweenNeighbours) {
    TransformInterpolator t(0.1);
    t.Add(0.0, At(0), 10.0f);
    t.Add(0.1, At(1), 10.0f);
    t.Add(0.2, At(2), 10.0f);
    // 0.15 less the delay is 0.05, halfway between the values 0 and 1.
    EXPECT_FLOAT_EQ(t.Sample(0.15).position.x, 0.5f);
    EXPECT_FLOAT_EQ(t.Sample(0.25).position.x, 1.5f);
    EXPECT_FLOAT_EQ(t.Sample(0.9).position.x, 2.0f);  // never past the newest
}

TEST(TransformInterpolator, JumpsWhenANewValueIsBeyondTheSnapDistance) {
    TransformInterpolator t(0.1);
    t.Add(0.0, At(0), 10.0f);
    t.Sample(0.05);
    // 10.5 from the shown 0 exceeds the snap distance of 10, so the blend is skipped.
    t.Add(0.05, At(10.5f), 10.0f);
    EXPECT_FLOAT_EQ(t.Sample(0.06).position.x, 10.5f);
    t.Add(0.1, At(19.0f), 10.0f);  // 8.5 from what is shown: glides
    EXPECT_LT(t.Sample(0.11).position.x, 19.0f);
}

TEST(TransformInterpolator, AStartAfterStandingStillGlidesFromTheRestingPlace) {
    TransformInterpolator t(0.1);
    t.Add(0.0, At(0), 10.0f);
    EXPECT_FLOAT_EQ(t.Sample(5.0).position.x, 0.0f);
    t.Add(5.0, At(1), 10.0f);
    EXPECT_FLOAT_EQ(t.Sample(5.0).position.x, 0.0f);
    // The move starts from 0 at time 5.0, not at 0.0 when the old value came, so half the delay
    // gives half the way.
    EXPECT_FLOAT_EQ(t.Sample(5.05).position.x, 0.5f);
}

}  // namespace
}  // namespace quarrow
