#pragma once
// The loading screen's spinner: a ring of blocks that turns by `step` degrees about the view
// axis every `timeBetweenSteps` seconds. The turn is the object's own rotation, so the spinner
// moves in clear ticks rather than smoothly, like a clock's hand.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Layout.h"

namespace quarrow {

class LoadingSymbol : public Component, public ui::Drawable {
public:
    // Scene data (data/loading.toml [LoadingSymbol], read by BuildLoadingScreen).
    float step = 45.0f;             // degrees per turn
    float timeBetweenSteps = 0.1f;  // seconds
    int blocks = 8;                 // around the ring
    float blockSize = 26.0f;        // canvas units
    ui::RectLayout rect;            // the ring fits in it
    glm::vec4 colour{1.0f};

    // Running state, reset by Start and TurnOn.
    float currentTime = 0.0f;  // seconds until the next turn

    void Start() override { TurnOn(); }
    void Update() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 91; }  // just over the loading screen's backdrop

    // No rotation, a full wait before the first turn, and shown.
    void TurnOn();
    // The rotation about the view axis, in degrees in [0, 360).
    float angle() const;
};

}  // namespace quarrow
