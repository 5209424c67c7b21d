#pragma once
// Smooths a remote Transform property: received values are shown a little later than they
// arrive, blended between the two around that moment; no extrapolation past the newest value.
// A value further than the snap distance from what is shown is jumped to at once.
#include <deque>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace quarrow {

struct NetTransform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class TransformInterpolator {
public:
    // delay: seconds behind the newest arrival (about two send intervals absorbs one loss).
    explicit TransformInterpolator(double delay = 0.1) : delay_(delay) {}

    // A value that arrived at time now (seconds of engine time).
    void Add(double now, const NetTransform& value, float snapDistance);
    // What to show at time now; the last shown value when nothing has arrived.
    NetTransform Sample(double now);
    bool empty() const { return samples_.empty(); }
    void Clear() { samples_.clear(); }
    void SetDelay(double delay) { delay_ = delay; }

private:
    struct Sample_ {
        double time;
        NetTransform value;
    };
    std::deque<Sample_> samples_;  // oldest first, at most a few dozen
    NetTransform shown_;
    double delay_;
};

}  // namespace quarrow
