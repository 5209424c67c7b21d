#pragma once
// A text that pops up over the game for a moment (the hint that Escape leaves the game): its
// Animator fades it in and out; StartPopup plays it again from the start.
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class Animator;

class TextPopup : public Component, public ui::Drawable {
public:
    // Scene data.
    ui::Text text;
    Animator* animator = nullptr;  // on the same object; plays "TextPopup"

    void StartPopup();
    void TurnOffPopup();
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 15; }
};

}  // namespace quarrow
