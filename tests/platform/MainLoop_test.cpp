#include "platform/core/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace quarrow {
namespace {

// The frame's own preparation runs after the ticks and before the last frame is shown; each
// drawn frame is shown once, the last one when the loop ends.
TEST(MainLoop, PreparesEachFrameBeforeTheLastIsShownAndShowsEveryFrameOnce) {
    Engine engine;
    MainLoop loop;
    std::vector<std::string> calls;
    int frames = 0;
    loop.frame = [&](float alpha) {
        EXPECT_GE(alpha, 0.0f);
        EXPECT_LT(alpha, 1.0f);
        calls.push_back("frame");
        return ++frames < 3;
    };
    loop.prepare = [&](float) { calls.push_back("prepare"); };
    loop.present = [&] { calls.push_back("present"); };
    loop.RunRealtime(engine);
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "frame", "prepare", "present", "frame",
                                               "prepare", "present", "frame", "present"}));
}

}  // namespace
}  // namespace quarrow
