/*
 * Turns explosions into a decaying camera offset: Add raises the trauma, capped at 1, and Advance,
 * called once per frame, drains it and returns the offset.
 */
#include "player/CameraKick.h"

#include <algorithm>
#include <cmath>

namespace quarrow {

void CameraKick::Add(float strength, float distance) {
    if (!(strength > 0.0f) || !std::isfinite(distance) || distance >= reach) return;
    const float nearness = 1.0f - std::max(distance, 0.0f) / reach;
    // With reach 16, strength 3 at distance 8 adds 1 * 0.5 trauma; strengths above 3 add no more
    // than 3 does.
    trauma_ = std::min(1.0f, trauma_ + std::min(strength / 3.0f, 1.0f) * nearness);
}

glm::vec3 CameraKick::Advance(float dt) {
    if (trauma_ <= 0.0f) return glm::vec3(0.0f);
    time_ += std::max(dt, 0.0f);
    trauma_ = std::max(0.0f, trauma_ - drainPerSecond * std::max(dt, 0.0f));
    const float amount = trauma_ * trauma_ * maxOffset;
    const float w = 6.2831853f * frequency * time_;
    // Three unrelated rates, so the shake never settles into a visible back-and-forth.
    return amount *
           glm::vec3(std::sin(w), 0.4f * std::sin(w * 0.71f + 1.3f), std::sin(w * 0.83f + 2.1f));
}

}  // namespace quarrow
