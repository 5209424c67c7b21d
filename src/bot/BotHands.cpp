/*
 * Turns the bot's wishes for a tick into gamepad events. Walk, Aim, Hold and Tap only store state;
 * Emit compares it with what was last sent and pushes the differences, so it has to run after them
 * in every tick.
 */
#include "bot/BotHands.h"

#include <cmath>

namespace quarrow {
namespace {
// At 64 steps per unit, 0.7071 becomes 45/64 = 0.703125, so tiny wobbles in a direction push no
// new event.
float Rounded(float v) {
    return std::clamp(std::round(v * 64.0f) / 64.0f, -1.0f, 1.0f);
}
}  // namespace

bool BotHands::Tap(GamepadButton b) {
    const auto i = std::size_t(b);
    if (tapped_[i] || sent_[i]) return false;  // still down from the last press
    tapped_[i] = true;
    return true;
}

void BotHands::Rest() {
    walk_ = {0.0f, 0.0f};
    aim_.reset();
    held_.fill(false);
}

void BotHands::SendAxis(InputState& input, GamepadAxis axis, float value) {
    const float v = Rounded(value);
    float& sent = axes_[std::size_t(axis)];
    if (v == sent) return;
    sent = v;
    input.PushGamepadAxis(kPad, axis, v);
}

void BotHands::Emit(InputState& input) {
    if (!connected_) {
        input.PushGamepadAdded(kPad);
        connected_ = true;
    }
    SendAxis(input, GamepadAxis::LeftX, walk_.x);
    SendAxis(input, GamepadAxis::LeftY, walk_.y);
    // The aim stick is read only past its dead zone: a full push, or nothing.
    const glm::vec2 aim = aim_ && glm::length(*aim_) > 0.0f ? glm::normalize(*aim_) : glm::vec2(0);
    SendAxis(input, GamepadAxis::RightX, aim.x);
    SendAxis(input, GamepadAxis::RightY, aim.y);
    for (std::size_t i = 0; i < kButtons; ++i) {
        const bool down = held_[i] || tapped_[i];
        // Clearing the tap here makes the next Emit find the button up and push its release.
        tapped_[i] = false;
        if (down == sent_[i]) continue;
        sent_[i] = down;
        input.PushGamepadButton(kPad, GamepadButton(i), down);
    }
}

}  // namespace quarrow
