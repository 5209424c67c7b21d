/*
 * Draws a black cover whose strength is read from the Animator's current pose at each draw. Until
 * Bind supplies an animator the cover is fully opaque, and nothing here hides it.
 */
#include "hud/FadeToBlack.h"

#include <algorithm>

#include "hud/HudClip.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Painter.h"

namespace quarrow {

void FadeToBlack::Awake() {
    cover.rect = ui::RectLayout::Fill(-4.0f);  // past the edges: no seam at any window size
    cover.placeholder = {0.0f, 0.0f, 0.0f, 1.0f};
}

void FadeToBlack::Bind(Animator& a) {
    animator = &a;
    a.OnEvent("TurnOffObject", [this] { TurnOffObject(); });
}

void FadeToBlack::TurnOffObject() {
    gameObject().SetActive(false);
}

float FadeToBlack::opacity() const {
    return animator ? std::clamp(ReadUiPose(*animator).alpha, 0.0f, 1.0f) : 1.0f;
}

void FadeToBlack::DrawUI(ui::Painter& p) {
    // The fade goes on a copy; scaling cover itself would compound from one draw to the next.
    ui::Image drawn = cover;
    drawn.placeholder.a = cover.placeholder.a * opacity();
    p.Draw(drawn);
}

}  // namespace quarrow
