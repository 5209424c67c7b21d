#pragma once
// The pause menu's face: "Paused" with Resume, Controls (the bindings panel) and Back to Menu.
// It lives on the pause menu object that GameManager shows and hides.
#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class GameManager;

class PauseMenu : public Component, public ui::Drawable {
public:
    // Scene data.
    ComponentRef<GameManager> gameManager;
    ObjectRef controlsPanel;  // the bindings panel's object, a child of this one

    // The widgets, laid out on creation.
    ui::Panel panel;
    ui::Text title, hint;
    ui::Button resumeButton, controlsButton, menuButton;

    void Awake() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 50; }

    void ShowControls(bool shown);
    bool controlsShown() const;
};

}  // namespace quarrow
