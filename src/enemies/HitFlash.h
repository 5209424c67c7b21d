#pragma once
// A zombie washes toward white for a moment when a hit lands, so every shot that connects shows
// on the body itself, on every peer (it follows the replicated health).
#include "platform/core/Component.h"

namespace quarrow {

class HitFlash : public Component {
public:
    float duration = 0.12f;  // seconds
    float strength = 0.75f;  // 0..1 toward white at the hit

    void Flash() { left_ = duration; }
    float amount() const { return duration > 0.0f ? strength * left_ / duration : 0.0f; }
    void Update() override;

private:
    float left_ = 0.0f;
};

}  // namespace quarrow
