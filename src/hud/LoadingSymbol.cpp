/*
 * Turns a ring of blocks in steps and draws it with a fading tail. Update counts the time down and
 * changes the object's rotation; DrawUI reads that rotation back through angle() to place the
 * blocks, so the transform is the one record of how far the ring has turned.
 */
#include "hud/LoadingSymbol.h"

#include <imgui.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Painter.h"

namespace quarrow {
namespace {
constexpr glm::vec3 kViewAxis{0.0f, 0.0f, 1.0f};
}

void LoadingSymbol::TurnOn() {
    transform().localRotation = glm::quat(1, 0, 0, 0);
    currentTime = timeBetweenSteps;
    gameObject().SetActive(true);
}

void LoadingSymbol::Update() {
    currentTime -= engine().time().deltaTime;
    // At most one turn happens per update, and the time left over is dropped: with a 0.1 s
    // interval, a 0.25 s frame still turns the ring once.
    if (currentTime > 0.0f) return;
    transform().localRotation =
        glm::angleAxis(glm::radians(step), kViewAxis) * transform().localRotation;
    currentTime = timeBetweenSteps;
}

float LoadingSymbol::angle() const {
    const glm::quat q = transform().localRotation;
    // For a turn about z, w and z hold the cosine and sine of half the angle, hence the doubling.
    // The result can be negative, so -90 is returned as 270.
    const float degrees = glm::degrees(2.0f * std::atan2(q.z, q.w));
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

void LoadingSymbol::DrawUI(ui::Painter& p) {
    const ui::Rect r = p.Resolve(rect);
    const glm::vec2 c = r.centre();
    // Half a block is taken off the radius so the blocks' outer faces reach the edge of the box: a
    // 200 pixel box with 26 pixel blocks gives 87, and 87 + 13 = 100.
    const float radius = (std::min(r.size().x, r.size().y) - blockSize * p.scale()) * 0.5f;
    const float half = blockSize * p.scale() * 0.5f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The head block is brightest; the ones behind it fade out, so the turn reads as motion.
    for (int i = 0; i < blocks; ++i) {
        const float a = glm::radians(angle() - 360.0f * float(i) / float(blocks));
        const glm::vec2 at = c + radius * glm::vec2(std::cos(a), std::sin(a));
        const float fade = 1.0f - 0.85f * float(i) / float(blocks);
        const glm::vec2 u = half * glm::vec2(std::cos(a), std::sin(a));
        // Perpendicular to u and of equal length, so each block is a square turned to face along
        // its spoke.
        const glm::vec2 v{-u.y, u.x};
        const ImU32 col =
            ImGui::ColorConvertFloat4ToU32({colour.r, colour.g, colour.b, colour.a * fade});
        const auto P = [](glm::vec2 q) { return ImVec2(q.x, q.y); };
        dl->AddQuadFilled(P(at - u - v), P(at + u - v), P(at + u + v), P(at - u + v), col);
    }
}

}  // namespace quarrow
