/*
 * Shows and hides a text by switching its object on and off, and draws it in the animator's pose,
 * or plain without one.
 */
#include "hud/TextPopup.h"

#include "hud/HudClip.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Painter.h"

namespace quarrow {

void TextPopup::StartPopup() {
    gameObject().SetActive(true);
    if (animator) animator->Restart("TextPopup");
}

void TextPopup::TurnOffPopup() {
    gameObject().SetActive(false);
}

void TextPopup::DrawUI(ui::Painter& p) {
    p.Draw(animator ? PosedText(text, ReadUiPose(*animator)) : text);
}

}  // namespace quarrow
