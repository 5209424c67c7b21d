#pragma once
// The screen fade at a random map's change: black over the world (under the round banner,
// which stays readable), faded in and out by its Animator; the fade back ends by hiding its own
// object (the clip's TurnOffObject event).
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class Animator;

class FadeToBlack : public Component, public ui::Drawable {
public:
    // Scene data: the full-screen cover; the animator on the same object.
    ui::Image cover;
    Animator* animator = nullptr;

    void Awake() override;
    void Bind(Animator& a);
    void TurnOffObject();
    // The cover's opacity now, 0 to 1.
    float opacity() const;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 5; }  // under the canvas's banner
};

}  // namespace quarrow
