/*
 * Feeds made-up frame times in milliseconds to FrameStats and checks the summary against figures
 * worked out by hand.
 */
#include "platform/core/FrameStats.h"

#include <gtest/gtest.h>

namespace quarrow {
namespace {

TEST(FrameStats, TheOnePercentLowIsTheFrameThatNinetyNinePercentAreWithin) {
    FrameStats stats;
    for (int i = 0; i < 990; ++i) stats.Add(10.0);
    // The mean is (990 * 10 + 10 * 40) / 1000 = 10.3 ms, which gives the average of 1000 / 10.3
    // fps.
    for (int i = 0; i < 10; ++i) stats.Add(40.0);  // 1% hitches: still inside the 99%
    auto s = stats.Summarise();
    EXPECT_EQ(s.frames, 1000u);
    EXPECT_DOUBLE_EQ(s.p99Ms, 10.0);
    EXPECT_DOUBLE_EQ(s.onePercentLowFps, 100.0);
    EXPECT_NEAR(s.averageFps, 1000.0 / 10.3, 1e-9);
    EXPECT_DOUBLE_EQ(s.worstMs, 40.0);
    EXPECT_DOUBLE_EQ(s.withinBudget, 0.99);

    // Now 990 of 1001 frames take 10 ms, about 98.9%, so the 99% mark falls on a 40 ms frame: 1000
    // / 40 = 25 fps.
    stats.Add(40.0);  // one more slow frame than 1% allows: the low is the slow one
    s = stats.Summarise();
    EXPECT_DOUBLE_EQ(s.p99Ms, 40.0);
    EXPECT_DOUBLE_EQ(s.onePercentLowFps, 25.0);
}

TEST(FrameStats, WarmUpFramesAreLeftOutAndFewFramesStillSummarise) {
    // The 3 is how many leading frames are dropped, so the loading times never reach the summary.
    FrameStats stats(3);
    for (double ms : {500.0, 200.0, 100.0}) stats.Add(ms);  // loading
    EXPECT_EQ(stats.Summarise().frames, 0u);
    EXPECT_EQ(stats.Summarise().averageFps, 0.0);
    stats.Add(20.0);
    const auto s = stats.Summarise();
    EXPECT_EQ(s.frames, 1u);
    EXPECT_DOUBLE_EQ(s.p99Ms, 20.0);
    EXPECT_DOUBLE_EQ(s.withinBudget, 0.0);  // over 16.7 ms
    EXPECT_NE(FrameStats::Line(s).find("1% low 50.0 fps"), std::string::npos)
        << FrameStats::Line(s);
}

}  // namespace
}  // namespace quarrow
