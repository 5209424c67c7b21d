#pragma once
// The menu scene until the real menus exist: the title, the player's best so far, and Play (a
// single-player game with the last lobby settings) and Quit, so leaving a game never ends on an
// empty screen.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class StandInMenu : public Component, public ui::Drawable {
public:
    // The widgets, laid out on creation.
    ui::Image backdrop;
    ui::Text title, subtitle, record;
    ui::Button playButton, quitButton;

    void Awake() override;
    void Start() override;
    void DrawUI(ui::Painter& painter) override;

    void Play();
};

// Registered as the menu scene's builder.
void BuildStandInMenu(Engine& engine);

}  // namespace quarrow
