#pragma once
// The game scene's loading screen, shown until play begins (the match manager hides its object):
// a dark backdrop with the title and the match about to start, a "Loading" line whose dots
// count up in a loop, the spinner (LoadingSymbol, a child) and a random tip.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class GameObject;

class LoadingCanvas : public Component, public ui::Drawable {
public:
    // Scene data (data/loading.toml [LoadingCanvas], read by BuildLoadingScreen).
    float animPause = 0.25f;                      // seconds per step of the dots
    std::vector<ui::VerticalGradient> gradients;  // one colours the "Loading" line
    std::vector<std::string> tips;
    std::vector<std::string> touchTips;  // with the touch interface
    glm::vec4 backdropTop{0.09f, 0.1f, 0.14f, 1.0f};
    glm::vec4 backdropBottom{0.03f, 0.03f, 0.05f, 1.0f};
    glm::vec4 skyline{0.11f, 0.13f, 0.19f, 1.0f};
    float sideMargin = 40.0f;  // canvas units kept clear at each side on a narrow screen

    // The widgets, laid out by BuildLoadingScreen. loadingTMP and tipTMP are set on start.
    ui::Text title, matchTMP, loadingTMP, tipTMP;

    void Start() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 90; }  // over the game's screens, under the pause menu
    bool coversScene() const override { return backdropTop.a >= 1.0f && backdropBottom.a >= 1.0f; }

private:
    Routine LoadingAnimation();
    void DescribeMatch();
    struct Fitted {
        ui::Text title, match, tip;
    };
    Fitted FitToWindow(ui::Painter& painter) const;
    void DrawBackdrop(ui::Painter& painter, const ui::Text& tip) const;
};

// Fills the scene's "LoadingScreen" object from data/loading.toml: the canvas on it and the
// spinner on a child. A bad value throws DataError naming the file, line and key.
void BuildLoadingScreen(GameObject& screen);

}  // namespace quarrow
