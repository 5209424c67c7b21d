#pragma once
// The game's look for the interface: warm dark panels, large rounded buttons in an amber accent,
// white text with a soft shadow. Colours are sRGB, as drawn.
#include <glm/glm.hpp>

namespace quarrow::ui {

struct Style {
    glm::vec4 panel{0.08f, 0.09f, 0.12f, 0.86f};
    glm::vec4 panelOutline{1.0f, 1.0f, 1.0f, 0.10f};
    glm::vec4 button{0.95f, 0.62f, 0.18f, 1.0f};
    glm::vec4 buttonDisabled{0.36f, 0.36f, 0.38f, 0.85f};
    glm::vec4 text{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 textDisabled{0.75f, 0.75f, 0.75f, 0.8f};
    glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.55f};
    glm::vec4 field{0.0f, 0.0f, 0.0f, 0.45f};
    glm::vec4 accent{0.98f, 0.74f, 0.28f, 1.0f};
    glm::vec4 selection{1.0f, 0.97f, 0.86f, 0.95f};  // the ring round a keyboard-chosen widget
    float rounding = 18.0f;                          // canvas units
    float panelRounding = 26.0f;                     // canvas units
};

// Applies the look to ImGui's own widgets (for screens that use ImGui directly) at a UI scale.
void ApplyImGuiStyle(const Style& style, float uiScale);

}  // namespace quarrow::ui
