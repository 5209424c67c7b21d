/*
 * Keeps the frame times that follow the warm-up and reduces them to figures on request; Summarise
 * sorts a copy, so more frames can be added afterwards.
 */
#include "platform/core/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quarrow {

bool FrameStats::Add(double frameMs) {
    if (seen_++ < warmup_) return false;
    ms_.push_back(frameMs);
    return true;
}

FrameStats::Summary FrameStats::Summarise(double budgetMs) const {
    Summary s;
    s.frames = ms_.size();
    if (ms_.empty()) return s;
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    // Frames over total time, not the mean of each frame's rate: 10 ms and 30 ms give 2000 / 40 =
    // 50 fps.
    s.averageFps = total > 0 ? 1000.0 * double(sorted.size()) / total : 0;
    // The smallest time that at least 99% of frames are within (nearest rank).
    const std::size_t rank = std::size_t(std::ceil(0.99 * double(sorted.size()))) - 1;
    // 150 frames give index ceil(148.5) - 1 = 148, leaving out one slower frame; below 100 frames
    // it is the last entry, so p99Ms equals worstMs.
    s.p99Ms = sorted[std::min(rank, sorted.size() - 1)];
    s.onePercentLowFps = s.p99Ms > 0 ? 1000.0 / s.p99Ms : 0;
    s.worstMs = sorted.back();
    // A frame of exactly budgetMs counts as inside.
    const auto inside = std::upper_bound(sorted.begin(), sorted.end(), budgetMs) - sorted.begin();
    s.withinBudget = double(inside) / double(sorted.size());
    return s;
}

std::string FrameStats::Line(const Summary& s, double budgetMs) {
    return fmt::format(
        "Frames: {}, average {:.1f} fps, 1% low {:.1f} fps (99% within {:.2f} ms), {:.1f}% inside "
        "{:.1f} ms, worst {:.2f} ms",
        s.frames, s.averageFps, s.onePercentLowFps, s.p99Ms, 100.0 * s.withinBudget, budgetMs,
        s.worstMs);
}

}  // namespace quarrow
