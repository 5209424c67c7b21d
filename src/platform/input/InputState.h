#pragma once
// What the player is pressing, as seen by one tick of the game. Devices (the SDL window), bots,
// replays and tests push events at any time; they take effect at the start of the next tick, when
// the Phase::Input hook calls BeginTick. So within a tick every reader sees the same state, and
// "went down" / "went up" are true for exactly the one tick after the event.
//
//   InputState& input = InstallInput(engine);
//   input.PushKey(Key::Space, true);
//   engine.Step();                      // GetKeyDown(Key::Space) is true during this tick
#include <glm/glm.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"

namespace quarrow {

class Engine;
class InputSource;

struct KeyEvent {
    Key key = Key::None;
    bool down = true;  // false: released
};

enum class MouseButton { Left, Right, Middle, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    std::int64_t fingerId = 0;
    glm::vec2 position{0.0f};  // window pixels, origin top-left
    glm::vec2 delta{0.0f};     // pixels moved during the last tick
    TouchPhase phase = TouchPhase::Began;
};

// Positions follow SDL's game-controller layout: South is A on an Xbox pad, Cross on a PlayStation.
enum class GamepadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
// Sticks in [-1, 1] with +Y up (pushing the stick away from you); triggers in [0, 1].
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// What the gamepad does in the game: the left stick walks (moveStick), these four buttons act.
//   Shoot     South (A) or the right trigger
//   Next      right shoulder        Previous  left shoulder
//   Buy       West (X) or North (Y)
enum class GamepadAction { Shoot, Next, Previous, Buy, Count };

class InputState {
public:
    static constexpr std::int64_t kMouseFingerId = -1;  // the mouse standing in for a finger
    static constexpr float kStickDeadZone = 0.2f;

    // --- pushed by devices; applied at the next BeginTick
    void PushKey(Key key, bool down);
    void PushMouseMove(glm::vec2 position);
    void PushMouseButton(MouseButton button, bool down);
    void PushMouseWheel(float steps);  // + away from the user
    void PushFingerDown(std::int64_t id, glm::vec2 position);
    void PushFingerMove(std::int64_t id, glm::vec2 position);
    void PushFingerUp(std::int64_t id, glm::vec2 position);
    void PushGamepadAdded(int pad);
    void PushGamepadRemoved(int pad);
    void PushGamepadButton(int pad, GamepadButton button, bool down);
    void PushGamepadAxis(int pad, GamepadAxis axis, float value);
    // Everything held is let go (the window lost focus): keys go up, fingers end.
    void PushReleaseAll();
    // The size of the window the pointer positions are given in (at the start and on a resize).
    void PushPointerSpace(glm::vec2 size);
    // Any of the above as plain data (a replay's stream); an event of no known kind is ignored.
    void Push(const InputEvent& e);

    // --- who drives the input
    // A bot or a replay in charge (not owned; null gives the input back to the devices). While
    // it is set, what the devices push is dropped at the next tick and the source feeds instead.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }
    // Sees every tick's new events, in order, before they apply (a replay recorder). Events that
    // the state itself carries over to the next tick (a finger lifted as it touched) are not
    // new: feeding the same stream again carries them over again.
    using Tap = std::function<void(long long tick, std::span<const InputEvent> events)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }

    // With no touch screen, the left mouse button acts as finger kMouseFingerId.
    bool mouseActsAsFinger = true;

    // --- once per tick, before anything reads; tick: the ticks completed so far
    void BeginTick(long long tick = 0);

    // --- reading
    bool GetKey(Key key) const { return held_[std::size_t(key)]; }
    bool GetKeyDown(Key key) const { return down_[std::size_t(key)]; }
    bool GetKeyUp(Key key) const { return up_[std::size_t(key)]; }
    // By name; an unknown name is never pressed.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool anyKeyDown() const { return down_.any(); }
    // This tick's key presses and releases, in the order they happened.
    const std::vector<KeyEvent>& keyEvents() const { return keyEvents_; }

    glm::vec2 mousePosition() const { return mousePosition_; }
    // The window size the mouse and finger positions are measured in, as the input itself
    // reported it (zero until a device did): what the game maps the pointer through, so a
    // replay played back in another window, or headless, maps it the same way.
    glm::vec2 pointerSpace() const { return pointerSpace_; }
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    float mouseWheel() const { return wheel_; }
    bool GetMouseButton(MouseButton b) const { return mouseHeld_[int(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return mouseDown_[int(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return mouseUp_[int(b)]; }

    // Fingers on the screen this tick (ended ones are listed for the tick they ended in).
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(std::int64_t id) const;

    int gamepadCount() const { return int(pads_.size()); }
    // The first connected pad's left stick (or its d-pad), dead zone removed, length <= 1.
    glm::vec2 moveStick() const;
    float GetAxis(int pad, GamepadAxis axis) const;
    bool GetButton(int pad, GamepadButton b) const;
    // Held on any connected pad (menus answer whichever pad the player picked up).
    bool GetAnyButton(GamepadButton b) const;
    bool GetAction(GamepadAction a) const { return actionHeld_[int(a)]; }
    bool GetActionDown(GamepadAction a) const { return actionDown_[int(a)]; }
    bool GetActionUp(GamepadAction a) const { return actionUp_[int(a)]; }

private:
    using Kind = InputEvent::Kind;
    using Pending = InputEvent;
    struct Pad {
        std::array<float, std::size_t(GamepadAxis::Count)> axes{};
        std::bitset<std::size_t(GamepadButton::Count)> buttons;
    };
    void Apply(const Pending& p, std::vector<Pending>& deferred);
    void ApplyKey(Key key, bool down);
    void ApplyFinger(const Pending& p, std::vector<Pending>& deferred);
    void ReleaseEverything();
    void UpdateActions();
    const Pad* FirstPad() const;

    std::vector<Pending> pending_;
    std::vector<Pending> deferred_;  // carried over from the last tick, applied first
    InputSource* source_ = nullptr;
    Tap tap_;

    // Running state, refreshed by BeginTick.
    std::bitset<kKeyCount> held_, down_, up_;
    std::vector<KeyEvent> keyEvents_;
    glm::vec2 pointerSpace_{0.0f};
    glm::vec2 mousePosition_{0.0f}, mouseDelta_{0.0f}, lastMousePosition_{0.0f};
    float wheel_ = 0.0f;
    std::bitset<int(MouseButton::Count)> mouseHeld_, mouseDown_, mouseUp_;
    std::vector<Touch> touches_;
    std::map<int, Pad> pads_;  // by device id, in connection order of ids
    std::bitset<int(GamepadAction::Count)> actionHeld_, actionDown_, actionUp_;
};

// Gives the engine an InputState (or returns the one it has) and steps it in Phase::Input.
InputState& InstallInput(Engine& engine);

}  // namespace quarrow
