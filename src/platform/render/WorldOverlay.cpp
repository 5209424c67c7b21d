/*
 * Draws two passes into ImGui's background list, bars first and labels second, so a label lies
 * over any bar it meets. Each marker takes its point from ScreenPoint through the main camera and
 * is skipped when disabled or out of view; without a main camera nothing is drawn. Sizes are
 * multiplied by the interface scale, so markers grow with the interface and not with their
 * distance.
 */
#include "platform/render/WorldOverlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/model/Camera.h"
#include "platform/model/WorldMarkers.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"

namespace quarrow {
namespace {

ImU32 Col(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
}

// The screen point of an object's marker, or false when it is behind the camera or far off screen.
bool ScreenPoint(const Camera& cam, const Transform& t, glm::vec3 offset, glm::vec2 screenOffset,
                 const ui::Screen& screen, glm::vec2& out) {
    // The offset is added in world axes, so it does not turn with the object, while screenOffset
    // is in interface units. The margin of a quarter screen keeps markers whose centre has just
    // left the view: at 1920 pixels wide, x may run from -480 to 2400.
    const glm::vec3 p = cam.WorldToScreenPoint(t.position() + offset, screen.size());
    if (p.z <= 0.0f) return false;
    out = glm::vec2(p) + screenOffset * screen.uiScale();
    const glm::vec2 margin = screen.size() * 0.25f;
    return out.x > -margin.x && out.y > -margin.y && out.x < screen.width() + margin.x &&
           out.y < screen.height() + margin.y;
}

}  // namespace

void DrawWorldOverlay(Engine& engine, const ui::Screen& screen, const ui::Fonts* fonts) {
    Camera* cam = Camera::main(engine);
    if (!cam) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float s = screen.uiScale();
    for (WorldBar* bar : engine.FindComponents<WorldBar>()) {
        if (!bar->enabled) continue;
        glm::vec2 c;
        if (!ScreenPoint(*cam, bar->transform(), bar->offset, bar->screenOffset, screen, c))
            continue;
        const glm::vec2 half = bar->size * s * 0.5f;
        const float rounding = half.y;
        dl->AddRectFilled({c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y},
                          Col(bar->backColour), rounding);
        // A maximum of zero or less counts as an empty bar, which also avoids the division.
        const float f =
            bar->maxValue > 0.0f ? std::clamp(bar->value / bar->maxValue, 0.0f, 1.0f) : 0.0f;
        if (f > 0.0f) {
            // At scale 1 a bar 100 wide has an inset of 2, leaving 96 for the fill, so half full
            // draws 48.
            const float inset = std::max(1.0f, 2.0f * s);
            dl->AddRectFilled(
                {c.x - half.x + inset, c.y - half.y + inset},
                {c.x - half.x + inset + (2 * half.x - 2 * inset) * f, c.y + half.y - inset},
                Col(bar->fillColour), std::max(0.0f, rounding - inset));
        }
    }
    for (WorldLabel* label : engine.FindComponents<WorldLabel>()) {
        if (!label->enabled || label->text.empty()) continue;
        glm::vec2 c;
        if (!ScreenPoint(*cam, label->transform(), label->offset, label->screenOffset, screen, c))
            continue;
        const float px = std::max(1.0f, label->fontSize * s);
        // Labels are one line; bold runs use the bold face.
        const auto runs = ui::ParseRichText(label->text);
        float width = 0.0f;
        // The whole line is measured before drawing, to centre it. Both loops must pick the same
        // font for a run, or the text would sit off centre.
        for (const auto& run : runs) {
            ImFont* f = fonts && !fonts->empty() ? fonts->Pick(px, run.bold || label->bold)
                                                 : ImGui::GetFont();
            width += f->CalcTextSizeA(px, FLT_MAX, 0.0f, run.text.c_str()).x;
        }
        float x = c.x - width * 0.5f;
        const float y = c.y - px * 0.5f;
        for (const auto& run : runs) {
            ImFont* f = fonts && !fonts->empty() ? fonts->Pick(px, run.bold || label->bold)
                                                 : ImGui::GetFont();
            // The shadow shifts by 7% of the text size but at least one pixel, and its opacity
            // follows the label's so both fade together.
            const float d = std::max(1.0f, px * 0.07f);
            dl->AddText(f, px, {x + d, y + d}, Col({0, 0, 0, 0.6f * label->colour.a}),
                        run.text.c_str());
            dl->AddText(f, px, {x, y}, Col(label->colour), run.text.c_str());
            x += f->CalcTextSizeA(px, FLT_MAX, 0.0f, run.text.c_str()).x;
        }
    }
}

}  // namespace quarrow
