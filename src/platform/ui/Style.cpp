/*
 * Translates the colours and canvas-unit sizes of a Style into ImGui's global style. A fresh
 * ImGuiStyle takes the dark preset, is overridden field by field and is then assigned whole, so
 * colours not set here come from the preset.
 */
#include "platform/ui/Style.h"

#include <imgui.h>

namespace quarrow::ui {
namespace {
ImVec4 V(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}
// Moves each channel f of its way to white and keeps alpha: 0.62 with f = 0.2 gives 0.696.
ImVec4 Lighter(const glm::vec4& c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}
}  // namespace

void ApplyImGuiStyle(const Style& style, float uiScale) {
    // Starts from defaults, not the current style, so repeated calls do not scale sizes twice.
    ImGuiStyle s;
    ImGui::StyleColorsDark(&s);
    s.WindowRounding = style.panelRounding * uiScale;
    s.ChildRounding = style.rounding * uiScale;
    s.FrameRounding = style.rounding * uiScale;
    s.GrabRounding = style.rounding * uiScale;
    s.PopupRounding = style.rounding * uiScale;
    s.ScrollbarRounding = style.rounding * uiScale;
    s.TabRounding = style.rounding * uiScale;
    s.WindowPadding = {24 * uiScale, 24 * uiScale};
    s.FramePadding = {18 * uiScale, 12 * uiScale};
    s.ItemSpacing = {16 * uiScale, 14 * uiScale};
    s.ScrollbarSize = 18 * uiScale;
    s.GrabMinSize = 24 * uiScale;
    // Stays at one pixel whatever the UI scale.
    s.WindowBorderSize = 1.0f;
    s.FrameBorderSize = 0.0f;
    ImVec4* c = s.Colors;
    c[ImGuiCol_WindowBg] = V(style.panel);
    // Transparent, so a child area does not darken the translucent panel behind it.
    c[ImGuiCol_ChildBg] = {0, 0, 0, 0};
    c[ImGuiCol_PopupBg] = V(style.panel);
    c[ImGuiCol_Border] = V(style.panelOutline);
    c[ImGuiCol_Text] = V(style.text);
    c[ImGuiCol_TextDisabled] = V(style.textDisabled);
    c[ImGuiCol_FrameBg] = V(style.field);
    c[ImGuiCol_FrameBgHovered] = Lighter(style.field, 0.1f);
    c[ImGuiCol_FrameBgActive] = Lighter(style.field, 0.2f);
    c[ImGuiCol_Button] = V(style.button);
    c[ImGuiCol_ButtonHovered] = Lighter(style.button, 0.2f);
    c[ImGuiCol_ButtonActive] = Lighter(style.button, 0.35f);
    c[ImGuiCol_SliderGrab] = V(style.accent);
    c[ImGuiCol_SliderGrabActive] = Lighter(style.accent, 0.3f);
    c[ImGuiCol_CheckMark] = V(style.accent);
    c[ImGuiCol_Header] = V(style.button);
    c[ImGuiCol_HeaderHovered] = Lighter(style.button, 0.2f);
    c[ImGuiCol_HeaderActive] = Lighter(style.button, 0.35f);
    c[ImGuiCol_ScrollbarGrab] = Lighter(style.panel, 0.25f);
    c[ImGuiCol_TextSelectedBg] = {style.accent.r, style.accent.g, style.accent.b, 0.35f};
    // Needs a current ImGui context and discards style changes made elsewhere.
    ImGui::GetStyle() = s;
}

}  // namespace quarrow::ui
