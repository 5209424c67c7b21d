#pragma once
// The P1 controls as the game reads them, keyboard and gamepad together, always through the
// engine's InputState (so bots, replays and tests drive them the same way).
//
//   keyboard   the key bound to the name in the binding table
//   gamepad    "shootP1": South (A) or the right trigger; "nextP1": right shoulder;
//              "previousP1": left shoulder; "buyP1": West (X) or North (Y);
//              left stick (or d-pad): the movement joystick; right stick: aim
#include <glm/glm.hpp>

#include <optional>
#include <string_view>

#include "platform/input/InputState.h"
#include "player/Joystick.h"

namespace quarrow {

class BindingTable;
class Camera;
class Engine;
class SettingsStore;

// The binding's key is held, or the gamepad button that stands for it.
bool BindingHeld(const InputState& input, const BindingTable& table, std::string_view binding);
// ... went down this tick.
bool BindingDown(const InputState& input, const BindingTable& table, std::string_view binding);

// The left stick of the connected gamepads as the movement joystick: the raw deflection of the
// pad pushed furthest (the movement applies its own dead zone), else the d-pad.
class GamepadJoystick : public Joystick {
public:
    explicit GamepadJoystick(const Engine* engine = nullptr) : engine_(engine) {}
    float Horizontal() const override { return Read().x; }
    float Vertical() const override { return Read().y; }
    glm::vec2 Read() const;

private:
    const Engine* engine_;
};

// The button is held on any connected gamepad.
bool AnyPadButton(const InputState& input, GamepadButton button);

// The right stick of the pad pushed furthest, when pushed past kAimDeadZone.
constexpr float kAimDeadZone = 0.35f;
std::optional<glm::vec2> AimStick(const InputState& input);

// Mouse aim, the "aimWithMouse" setting (off by default): the player faces the pointer and the
// left button shoots, while the keys keep walking. Never with the touch interface, where the mouse
// is a finger on the controls.
inline constexpr const char* kAimWithMouseKey = "aimWithMouse";
bool MouseAimOn(const Engine& engine);
// The left button, held on the game (a press on the interface never reaches the game's input).
bool MouseShootHeld(const InputState& input);
// Where the pointer's ray through the camera meets the level plane at height y; none when the
// ray runs parallel to it or away from it.
std::optional<glm::vec3> PointerOnPlane(const Camera& camera, glm::vec2 pointer, glm::vec2 screen,
                                        float y);

}  // namespace quarrow
