#include "platform/core/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

namespace quarrow {

void MainLoop::RunHeadless(Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t t = 0; !quit && (maxTicks < 0 || t < maxTicks); ++t) {
        engine.Step();
        engine.mutableTime().realTimeSinceStartup =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frame && !frame(0.0f)) break;
    }
}

void MainLoop::RunRealtime(Engine& engine) {
    using Clock = std::chrono::steady_clock;
    const double step = Time::kFixedStep;
    const auto start = Clock::now();
    auto previous = start;
    double lag = step;  // the first frame runs one tick at once
    std::int64_t ticks = 0;
    bool drawn = false;  // a frame is drawn and waits for present
    while (!quit && (maxTicks < 0 || ticks < maxTicks)) {
        const auto now = Clock::now();
        // After a stall (a debugger, a slow disk) do not try to catch up more than a quarter
        // second.
        lag = std::min(lag + std::chrono::duration<double>(now - previous).count(), 0.25);
        previous = now;
        engine.mutableTime().realTimeSinceStartup =
            std::chrono::duration<double>(now - start).count();
        while (lag >= step && (maxTicks < 0 || ticks < maxTicks)) {
            engine.Step();
            ++ticks;
            lag -= step;
        }
        const float alpha = float(lag / step);
        if (prepare) prepare(alpha);
        if (drawn) present();
        drawn = false;
        if (frame && !frame(alpha)) {
            drawn = present != nullptr;
            break;
        }
        drawn = frame && present;
        if (!frame) std::this_thread::sleep_for(std::chrono::duration<double>(step - lag));
    }
    if (drawn) present();
}

}  // namespace quarrow
