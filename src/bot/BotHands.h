#pragma once
// The bot's hands on a gamepad of its own: the left stick walks, the right stick aims, buttons
// are held or tapped (down for one tick, up the next). Only changes are pushed, so a replay of a
// bot game stays small. Stick values are rounded to 1/64 (what a pad reports anyway).
#include <glm/glm.hpp>

#include <array>
#include <optional>

#include "platform/input/InputState.h"

namespace quarrow {

class BotHands {
public:
    static constexpr int kPad = 0;

    void Walk(glm::vec2 direction) { walk_ = direction; }  // world (X, Z), length <= 1
    void Aim(std::optional<glm::vec2> direction) { aim_ = direction; }
    void Hold(GamepadButton b, bool down) { held_[std::size_t(b)] = down; }
    // Presses b this tick and lets it go next tick; false while b is still busy.
    bool Tap(GamepadButton b);
    // Lets go of everything (the player died, the game ended).
    void Rest();

    // Pushes what changed since the last call.
    void Emit(InputState& input);

private:
    static constexpr std::size_t kButtons = std::size_t(GamepadButton::Count);
    static constexpr std::size_t kAxes = std::size_t(GamepadAxis::Count);
    void SendAxis(InputState& input, GamepadAxis axis, float value);

    bool connected_ = false;
    glm::vec2 walk_{0.0f};
    std::optional<glm::vec2> aim_;
    std::array<bool, kButtons> held_{}, tapped_{}, sent_{};
    std::array<float, kAxes> axes_{};
};

}  // namespace quarrow
