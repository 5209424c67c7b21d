/*
 * Turns health readings into one opacity: Update keeps a draining hit flash and a low-health
 * level, and alpha shows the stronger of the two.
 */
#include "hud/HurtFeedback.h"

#include <algorithm>
#include <cmath>

namespace quarrow {

void HurtFeedback::Update(float health, float maxHealth, float dt) {
    dt = std::max(dt, 0.0f);
    time_ += dt;
    const float full = std::max(maxHealth, 1.0f);
    if (!std::isfinite(health) || health <= 0.0f) {
        flash_ = low_ = 0.0f;
        lastHealth_ = health;
        return;
    }
    if (lastHealth_ > 0.0f && health < lastHealth_) {
        // A graze still shows; a heavy blow shows fully.
        const float blow = std::clamp((lastHealth_ - health) / (0.25f * full), 0.35f, 1.0f);
        // With 100 full, losing 10 gives 10 / 25 = 0.4; the max keeps a graze from dimming a
        // stronger flash.
        flash_ = std::max(flash_, blow);
    } else if (flashSeconds > 0.0f) {
        flash_ = std::max(0.0f, flash_ - dt / flashSeconds);
    } else {
        flash_ = 0.0f;
    }
    lastHealth_ = health;
    const float mark = lowHealthFraction * full;
    // With a mark of 35, health 35 gives 0.4, rising toward 1 near death.
    low_ = mark > 0.0f && health <= mark ? 1.0f - health / mark * 0.6f : 0.0f;
}

float HurtFeedback::alpha() const {
    const float beat = 0.5f + 0.5f * std::sin(6.2831853f * beatsPerSecond * time_);
    const float lowNow = low_ * lowAlpha * (0.55f + 0.45f * beat);
    return std::clamp(std::max(flash_ * flashAlpha, lowNow), 0.0f, 1.0f);
}

}  // namespace quarrow
