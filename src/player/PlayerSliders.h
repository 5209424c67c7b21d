#pragma once
// The health and shield bars with the player's name, drawn over every player on every peer. The
// bars are objects under the player (the renderer draws a WorldBar at its object's screen point),
// created on start from the bar and label looks below.
#include <glm/glm.hpp>

#include <vector>

#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"

namespace quarrow {

class PlayerHealth;
class PlayerRef;
class WorldBar;
class WorldLabel;

// A bar template: its look on the screen and its maximum at creation.
struct BarLook {
    glm::vec2 size{90.0f, 12.0f};        // canvas units
    glm::vec2 screenOffset{0.0f, 0.0f};  // from the bars' point, canvas units (+y down)
    glm::vec4 fillColour{0.30f, 0.85f, 0.35f, 1.0f};
    glm::vec4 backColour{0.0f, 0.0f, 0.0f, 0.6f};
    float maxValue = 100.0f;
};

// The name label template.
struct LabelLook {
    float fontSize = 24.0f;
    glm::vec4 colour{1.0f};
    bool bold = true;
};

class PlayerSliders : public EntityBehaviour<PlayerState> {
public:
    // Scene data (the player template, data/player.toml).
    PlayerRef* playerRef = nullptr;
    PlayerHealth* playerHealthScript = nullptr;
    BarLook healthSliderPrefab;
    BarLook shieldSliderPrefab;
    LabelLook weaponInfoTextPrefab;
    glm::vec3 defaultScale{1.0f};                         // scales the bars and the label
    glm::vec3 weaponInfoTextPosition{0.0f, 18.0f, 0.0f};  // the label under the health bar
    std::vector<glm::vec4> textColor;  // one per weapon level, as the display draws it
    // While the player is dying the bars sink with the falling body over this long (the death
    // clip); once dead they are gone, so none floats over the living player the dead one hovers
    // above.
    float fallSeconds = 1.4f;

    // Running state: the created bars and label (on start, for the life of the player).
    ObjectRef healthSlider, shieldSlider, sliderTMP;

    void Start() override;
    void Update() override;

    WorldBar* HealthBar() const;
    WorldBar* ShieldBar() const;
    WorldLabel* NameLabel() const;

private:
    GameObject& CreateBar(const char* name, const BarLook& look);
    float Sinking();  // 1 standing, down to kLowest as the body reaches the floor

    double dyingSince_ = -1.0;  // engine time the dying began, -1 while not dying
};

}  // namespace quarrow
