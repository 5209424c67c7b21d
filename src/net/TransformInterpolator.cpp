#include "net/TransformInterpolator.h"

#include <glm/gtx/norm.hpp>

namespace quarrow {

namespace {
constexpr std::size_t kMaxSamples = 64;  // a second of updates at 60 Hz, with room

NetTransform Blend(const NetTransform& a, const NetTransform& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t)};
}
}  // namespace

void TransformInterpolator::Add(double now, const NetTransform& value, float snapDistance) {
    const bool far = glm::length2(value.position - shown_.position) > snapDistance * snapDistance;
    if (samples_.empty() || far) {
        samples_.clear();
        shown_ = value;
    } else if (samples_.back().time < now - delay_) {
        // The owner sends nothing while it stands still: treat the last value as fresh, so a
        // start after a pause glides instead of jumping most of the way at once.
        const Sample_ last = samples_.back();
        samples_.clear();
        samples_.push_back({now - delay_, last.value});
    }
    if (samples_.size() == kMaxSamples) samples_.pop_front();
    samples_.push_back({now, value});
}

NetTransform TransformInterpolator::Sample(double now) {
    if (samples_.empty()) return shown_;
    const double at = now - delay_;
    while (samples_.size() >= 2 && samples_[1].time <= at) samples_.pop_front();
    if (samples_.size() == 1 || at <= samples_[0].time) {
        shown_ = samples_[0].value;
        return shown_;
    }
    const Sample_& a = samples_[0];
    const Sample_& b = samples_[1];
    const double span = b.time - a.time;
    const float t = span <= 0.0 ? 1.0f : float((at - a.time) / span);
    shown_ = Blend(a.value, b.value, t);
    return shown_;
}

}  // namespace quarrow
