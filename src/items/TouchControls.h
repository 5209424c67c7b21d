#pragma once
// The pieces of the on-screen touch controls, each following the fingers of the platform input
// (InputState::touches; with --touch on a desktop the left mouse button is one finger). A finger
// belongs to the control it first touched until it lifts, so a thumb on the stick and another on
// the fire button never steal from each other.
//
// Rectangles are window pixels (the layout resolved for this frame); positions are the fingers'.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

#include "platform/input/InputState.h"
#include "platform/ui/Layout.h"
#include "player/Joystick.h"

namespace quarrow {

// A finger held on one control, or none.
class FingerGrip {
public:
    bool held() const { return id_.has_value(); }
    void Take(std::int64_t id) { id_ = id; }
    void Release() { id_.reset(); }
    // The touch of the held finger this tick, or null once it has gone.
    const Touch* Find(const InputState& input) const {
        return id_ ? input.FindTouch(*id_) : nullptr;
    }
    bool Holds(std::int64_t id) const { return id_ && *id_ == id; }

private:
    std::optional<std::int64_t> id_;
};

// The walking stick: a base the finger drags a knob across. Its deflection is the knob's offset
// from the base's centre over the base's radius, clamped to the unit circle, +vertical up the
// screen.
// While no finger holds it, it reports the fallback stick (a gamepad's), so a pad still walks.
class TouchJoystick : public Joystick {
public:
    const Joystick* fallback = nullptr;

    float Horizontal() const override {
        return !held() && fallback ? fallback->Horizontal() : deflection_.x;
    }
    float Vertical() const override {
        return !held() && fallback ? fallback->Vertical() : deflection_.y;
    }
    // The finger's deflection alone (where the knob is drawn).
    glm::vec2 deflection() const { return deflection_; }

    // A finger touching down at p: taken when it falls on the base or within grabMargin of it.
    bool TryGrab(const Touch& t, const ui::Rect& base, float grabMargin);
    // Follows the held finger; lets go (back to the centre) when it lifts or vanishes.
    void Follow(const InputState& input, const ui::Rect& base);
    void Release();
    bool held() const { return grip_.held(); }
    bool Holds(std::int64_t id) const { return grip_.Holds(id); }

private:
    FingerGrip grip_;
    glm::vec2 deflection_{0.0f};
};

// What a button did this tick.
struct ButtonEdges {
    bool pressed = false;   // a finger touched down on it
    bool released = false;  // its finger lifted (anywhere)
    bool clicked = false;   // ... over the button: a tap
};

// A button held by the finger that touched down on it, until that finger lifts.
class TouchButton {
public:
    bool TryGrab(const Touch& t, const ui::Rect& r);
    ButtonEdges Follow(const InputState& input, const ui::Rect& r);
    void Release() { grip_.Release(); }
    bool held() const { return grip_.held(); }
    bool Holds(std::int64_t id) const { return grip_.Holds(id); }

private:
    FingerGrip grip_;
    bool pressedThisTick_ = false;
};

}  // namespace quarrow
