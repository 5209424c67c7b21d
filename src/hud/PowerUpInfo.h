#pragma once
// A floating message ("Ann's SMG is now level 2", "Bob joined as a spectator", "That tile is
// taken"): it pops in below the messages already on screen, floats up, fades, and destroys
// itself at its clip's end (the DestroyClone event). One object per message, under the canvas.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class Animator;
struct HudData;

class PowerUpInfo : public Component, public ui::Drawable {
public:
    // Scene data (the message template and data/hud.toml).
    ui::Text text;
    float yOffset = 54.0f;  // canvas units between two stacked messages
    Animator* animator = nullptr;

    // Running state, set once by AdjustPosition.
    int numExistingPopups = 0;
    glm::vec3 desiredPos{0.0f};  // the stacked position (x, y on the canvas)

    // A new message under parent: the template's look with this text, stacked and shown.
    static PowerUpInfo& Spawn(GameObject& parent, const ui::Text& look, std::string message,
                              const HudData& data);

    // Stacks the message below every other message that exists.
    void AdjustPosition();
    void DestroyClone();
    void Update() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 20; }
};

}  // namespace quarrow
