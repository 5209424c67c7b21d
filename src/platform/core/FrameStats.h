#pragma once
// Frame times of a run, for --frame-stats: the average frame rate and the "1% low" (the rate of
// the frame that 99% of frames are at least as fast as), the figure that shows hitches.
#include <cstddef>
#include <string>
#include <vector>

namespace quarrow {

class FrameStats {
public:
    // Frames before this many are warm-up (loading, first shader compiles) and not counted.
    explicit FrameStats(int warmupFrames = 0) : warmup_(warmupFrames) {}

    // Returns whether it was counted (past the warm-up).
    bool Add(double frameMs);

    struct Summary {
        std::size_t frames = 0;
        double averageFps = 0;
        double onePercentLowFps = 0;
        double p99Ms = 0;  // 99% of frames took at most this long
        double worstMs = 0;
        double withinBudget = 0;  // share of frames inside the budget, 0..1
    };
    // budgetMs: the frame time to count frames inside (16.7 for 60 frames per second).
    Summary Summarise(double budgetMs = 1000.0 / 60.0) const;
    // One line: "Frames: N, average X fps, 1% low Y fps (99% within Z ms), W% inside B ms, worst
    // V ms".
    static std::string Line(const Summary& s, double budgetMs = 1000.0 / 60.0);

private:
    int warmup_;
    int seen_ = 0;
    std::vector<double> ms_;
};

}  // namespace quarrow
