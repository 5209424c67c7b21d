#include "hud/AimCursor.h"

#include <imgui.h>

#include <algorithm>

#include "platform/ui/Painter.h"

namespace quarrow {
namespace {

constexpr float kRing = 18.0f;  // canvas units
constexpr float kGap = 8.0f;    // from the centre to where a tick starts
constexpr float kTick = 13.0f;
constexpr float kLine = 2.5f;

}  // namespace

void DrawAimCursor(ImDrawList* dl, glm::vec2 at, float scale) {
    const float s = std::max(scale, 0.5f);
    const ImVec2 c(at.x, at.y);
    // The dark edge first, a little wider, then the light line over it.
    const struct {
        ImU32 colour;
        float width;
    } passes[] = {{ui::Col({0.05f, 0.05f, 0.07f, 0.7f}), (kLine + 2.0f) * s},
                  {ui::Col({1.0f, 0.97f, 0.9f, 0.95f}), kLine * s}};
    for (const auto& pass : passes) {
        dl->AddCircle(c, kRing * s, pass.colour, 32, pass.width);
        const glm::vec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const glm::vec2 d : dirs) {
            const glm::vec2 a = at + d * (kGap * s), b = at + d * ((kGap + kTick) * s);
            dl->AddLine({a.x, a.y}, {b.x, b.y}, pass.colour, pass.width);
        }
        dl->AddCircleFilled(c, pass.width * 0.75f, pass.colour, 12);
    }
}

}  // namespace quarrow
