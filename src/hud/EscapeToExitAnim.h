#pragma once
// When play begins, shows the hint that Escape leaves the game for a few seconds.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace quarrow {

class EscapeToExitAnim : public Component {
public:
    // Scene data (data/hud.toml).
    ObjectRef escapeToExitGO;  // carries a TextPopup
    float animLength = 4.0f;   // seconds; the hint goes 0.1 s before the popup's own end

    void Start() override;

private:
    Routine HideLater();
};

}  // namespace quarrow
