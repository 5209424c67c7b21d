#pragma once
// The big "GAME OVER": grows in when its object is shown, fades out through its Animator, and
// hides its own object at the fade's end (the clip's TurnOffObject event).
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class Animator;

class GameOverText : public Component, public ui::Drawable {
public:
    // Scene data: the text's look; the animator on the same object.
    ui::Text text;
    Animator* animator = nullptr;

    void Bind(Animator& a);
    void TurnOffObject();
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 30; }
};

}  // namespace quarrow
