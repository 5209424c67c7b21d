/*
 * Turns the current keyboard, gamepad and mouse state into answers the player code can act on: a
 * binding held or just pressed, a stick vector, a point in the level. Nothing is remembered
 * between calls; each one reads the InputState it is given, or, for the joystick, the one the
 * engine holds at that moment. Stick reads go through one shared search over the pads, and an
 * empty optional means there is no aim, so the caller leaves the facing as it is.
 */
#include "player/PlayerInput.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputState.h"
#include "platform/model/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "player/BindingTable.h"
#include "player/InterfaceSpecs.h"

namespace quarrow {
namespace {

// The window numbers pads by SDL's instance ids, which count up from 0 on every connection;
// InputState answers 0 for an id it does not know, so looking at the first few ids is enough.
constexpr int kPadIdsLooked = 16;

// Names outside these four, such as the movement bindings, get no action and so answer to their
// key alone.
std::optional<GamepadAction> PadAction(std::string_view binding) {
    if (binding == "shootP1") return GamepadAction::Shoot;
    if (binding == "nextP1") return GamepadAction::Next;
    if (binding == "previousP1") return GamepadAction::Previous;
    if (binding == "buyP1") return GamepadAction::Buy;
    return std::nullopt;
}

glm::vec2 FurthestStick(const InputState& input, GamepadAxis x, GamepadAxis y) {
    glm::vec2 best{0.0f};
    if (input.gamepadCount() == 0) return best;
    for (int pad = 0; pad < kPadIdsLooked; ++pad) {
        const glm::vec2 v{input.GetAxis(pad, x), input.GetAxis(pad, y)};
        // Compares whole deflections, not axes: (0.6, 0.6) with length 0.85 beats (0.8, 0). On a
        // tie the lower id stays.
        if (glm::length(v) > glm::length(best)) best = v;
    }
    return best;
}

}  // namespace

bool BindingHeld(const InputState& input, const BindingTable& table, std::string_view binding) {
    if (input.GetKey(table.Key(binding))) return true;
    const auto action = PadAction(binding);
    // The test of action must come first, since an empty optional may not be dereferenced.
    return action && input.GetAction(*action);
}

bool BindingDown(const InputState& input, const BindingTable& table, std::string_view binding) {
    if (input.GetKeyDown(table.Key(binding))) return true;
    const auto action = PadAction(binding);
    return action && input.GetActionDown(*action);
}

glm::vec2 GamepadJoystick::Read() const {
    const InputState* input = engine_ ? engine_->Get<InputState>() : nullptr;
    if (!input || input->gamepadCount() == 0) return {0.0f, 0.0f};
    const glm::vec2 stick = FurthestStick(*input, GamepadAxis::LeftX, GamepadAxis::LeftY);
    // Clamps each axis on its own, so a corner push of (1, 1) keeps its length of 1.41; the
    // movement code caps the speed.
    if (glm::length(stick) > 0.0f) return glm::clamp(stick, -1.0f, 1.0f);
    return input->moveStick();  // the d-pad, with the stick at rest
}

bool AnyPadButton(const InputState& input, GamepadButton button) {
    if (input.gamepadCount() == 0) return false;
    for (int pad = 0; pad < kPadIdsLooked; ++pad)
        if (input.GetButton(pad, button)) return true;
    return false;
}

std::optional<glm::vec2> AimStick(const InputState& input) {
    const glm::vec2 stick = FurthestStick(input, GamepadAxis::RightX, GamepadAxis::RightY);
    // Measured on the length, so (0.3, 0.3) at 0.42 counts as aiming though neither axis passes
    // 0.35 alone.
    if (glm::length(stick) <= kAimDeadZone) return std::nullopt;
    return stick;
}

bool MouseAimOn(const Engine& engine) {
    return !TouchInterface::On(engine) && engine.settings().GetInt(kAimWithMouseKey, 0) != 0;
}

bool MouseShootHeld(const InputState& input) {
    return input.GetMouseButton(MouseButton::Left);
}

std::optional<glm::vec3> PointerOnPlane(const Camera& camera, glm::vec2 pointer, glm::vec2 screen,
                                        float y) {
    const Ray ray = camera.ScreenPointToRay(pointer, screen);
    // A nearly level ray would make the division below blow up.
    if (std::abs(ray.direction.y) < 1e-4f) return std::nullopt;
    // From height 10 with direction.y -0.5 to a plane at 0, t is 20; with direction.y +0.5 it is
    // -20, a point behind the ray, which is refused.
    const float t = (y - ray.origin.y) / ray.direction.y;
    if (t <= 0.0f) return std::nullopt;
    return ray.origin + ray.direction * t;
}

}  // namespace quarrow
