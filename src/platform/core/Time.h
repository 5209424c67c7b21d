#pragma once
// Engine time. A tick is a fixed simulation step, so "the network's fixed step added once per
// frame" and elapsed seconds agree, headless or not.
#include <cstdint>

namespace quarrow {

struct Time {
    static constexpr float kFixedStep = 1.0f / 60.0f;  // seconds per tick

    float deltaTime = kFixedStep;  // seconds of the current tick
    double time = 0.0;             // seconds since the engine started, advanced per tick
    std::int64_t frameCount = 0;   // ticks completed
    double realTimeSinceStartup = 0.0;  // wall-clock seconds, for display only
};

}  // namespace quarrow
