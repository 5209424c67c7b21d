/*
 * Turns the frame's touches into a stick deflection and button edges: TryGrab ties a finger to a
 * control, and Follow then reads that finger tick by tick until it lifts or vanishes.
 */
#include "items/TouchControls.h"

#include <algorithm>
#include <utility>

namespace quarrow {
namespace {

ui::Rect Grown(const ui::Rect& r, float margin) {
    return {r.min - glm::vec2(margin), r.max + glm::vec2(margin)};
}

}  // namespace

bool TouchJoystick::TryGrab(const Touch& t, const ui::Rect& base, float grabMargin) {
    if (grip_.held() || !Grown(base, grabMargin).Contains(t.position)) return false;
    grip_.Take(t.fingerId);
    return true;
}

void TouchJoystick::Follow(const InputState& input, const ui::Rect& base) {
    const Touch* t = grip_.Find(input);
    if (!t || t->phase == TouchPhase::Ended) {
        Release();
        return;
    }
    // The floor of 1 pixel keeps an empty base from dividing by zero. With a base 200 wide, a
    // finger 150 right of centre gives 1.5, cut to 1.
    const float radius = std::max(base.size().x * 0.5f, 1.0f);
    glm::vec2 d = (t->position - base.centre()) / radius;
    d.y = -d.y;  // screen y grows downwards; the stick's vertical is up the screen
    const float length = glm::length(d);
    deflection_ = length > 1.0f ? d / length : d;
}

void TouchJoystick::Release() {
    grip_.Release();
    deflection_ = {0.0f, 0.0f};
}

bool TouchButton::TryGrab(const Touch& t, const ui::Rect& r) {
    if (grip_.held() || !r.Contains(t.position)) return false;
    grip_.Take(t.fingerId);
    pressedThisTick_ = true;
    return true;
}

ButtonEdges TouchButton::Follow(const InputState& input, const ui::Rect& r) {
    ButtonEdges e;
    // Cleared as it is read, so one touch reports one press; a finger that lifts in the same tick
    // gives both edges.
    e.pressed = std::exchange(pressedThisTick_, false);
    if (!grip_.held()) return e;
    const Touch* t = grip_.Find(input);
    if (t && t->phase != TouchPhase::Ended) return e;
    e.released = true;
    e.clicked = t && r.Contains(t->position);
    grip_.Release();
    return e;
}

}  // namespace quarrow
