#pragma once
// Drives an Engine: as fast as possible (headless, tests, benchmarks) or in real time, running
// as many fixed ticks as the wall clock asks for and one frame callback after them.
#include <cstdint>
#include <functional>

namespace quarrow {

class Engine;

struct MainLoop {
    // Called once per rendered frame after the ticks; alpha in [0, 1) is how far real time has
    // gone into the next tick (for interpolation). Returns false to stop.
    std::function<bool(float alpha)> frame;
    // When set, shows the frame that frame drew, and the loop calls it only after the next
    // frame's ticks (and once more before it ends): the ticks run while a renderer that works
    // behind the caller (on its own threads) is still finishing the frame, rather than after
    // the wait for it.
    std::function<void()> present;
    // When set, called after the ticks and before present with the coming frame's alpha: the
    // frame's work that does not draw, done while the last one is still being finished.
    std::function<void(float alpha)> prepare;
    // Stops after this many ticks (< 0: never).
    std::int64_t maxTicks = -1;
    // Set to stop at the end of the current frame (a quit request from anywhere).
    bool quit = false;

    // Steps without waiting for the clock; frame is still called after each tick when set.
    void RunHeadless(Engine& engine);
    void RunRealtime(Engine& engine);
};

}  // namespace quarrow
