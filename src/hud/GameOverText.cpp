/*
 * Draws the text posed by the Animator once Bind has supplied one, and plain before that; the
 * clip's event then switches the whole object off.
 */
#include "hud/GameOverText.h"

#include "hud/HudClip.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Painter.h"

namespace quarrow {

void GameOverText::Bind(Animator& a) {
    animator = &a;
    a.OnEvent("TurnOffObject", [this] { TurnOffObject(); });
}

void GameOverText::TurnOffObject() {
    gameObject().SetActive(false);
}

void GameOverText::DrawUI(ui::Painter& p) {
    p.Draw(animator ? PosedText(text, ReadUiPose(*animator)) : text);
}

}  // namespace quarrow
