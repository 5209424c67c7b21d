/*
 * Queues input events and turns them into the state the game reads during a tick. The Push methods
 * fill pending_; BeginTick clears the previous tick's edges, lets a source replace the device
 * events, shows the batch to tap_, then applies carried-over lifts and new events in order through
 * Apply. ApplyKey and ApplyFinger hold the rules for repeats and for touches shorter than a tick.
 * Gamepad actions are worked out last, from the state the events left behind.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputSource.h"

namespace quarrow {
namespace {

// A window no screen has, or not a number, from a damaged replay: ignored.
bool ValidPointerSpace(glm::vec2 size) {
    constexpr float kLargest = 1 << 15;
    return std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1.0f && size.y >= 1.0f &&
           size.x <= kLargest && size.y <= kLargest;
}

}  // namespace

// ---------------------------------------------------------------- pushing

void InputState::PushKey(Key key, bool down) {
    // ApplyKey uses the key as an index into held_, so values outside the table stop here.
    if (key == Key::None || key >= Key::Count) return;
    pending_.push_back({Kind::Key, int(key), 0, down});
}

void InputState::PushMouseMove(glm::vec2 position) {
    pending_.push_back({Kind::MouseMove, 0, 0, false, 0, position});
    // The finger move is queued whether or not the button is down; ApplyFinger drops it when no
    // touch with this id is active.
    if (mouseActsAsFinger)
        pending_.push_back({Kind::FingerMove, 0, 0, false, kMouseFingerId, position});
}

void InputState::PushMouseButton(MouseButton button, bool down) {
    pending_.push_back({Kind::MouseButton, int(button), 0, down});
    if (!mouseActsAsFinger || button != MouseButton::Left) return;
    // The finger appears where the mouse is when the event is applied.
    pending_.push_back({down ? Kind::FingerDown : Kind::FingerUp, -1, 0, down, kMouseFingerId});
}

void InputState::PushMouseWheel(float steps) {
    pending_.push_back({Kind::Wheel, 0, 0, false, 0, {steps, 0.0f}});
}

void InputState::PushFingerDown(std::int64_t id, glm::vec2 position) {
    pending_.push_back({Kind::FingerDown, 0, 0, true, id, position});
}
void InputState::PushFingerMove(std::int64_t id, glm::vec2 position) {
    pending_.push_back({Kind::FingerMove, 0, 0, false, id, position});
}
void InputState::PushFingerUp(std::int64_t id, glm::vec2 position) {
    pending_.push_back({Kind::FingerUp, 0, 0, false, id, position});
}

void InputState::PushGamepadAdded(int pad) {
    pending_.push_back({Kind::PadAdded, 0, pad});
}
void InputState::PushGamepadRemoved(int pad) {
    pending_.push_back({Kind::PadRemoved, 0, pad});
}
void InputState::PushGamepadButton(int pad, GamepadButton button, bool down) {
    pending_.push_back({Kind::PadButton, int(button), pad, down});
}
void InputState::PushGamepadAxis(int pad, GamepadAxis axis, float value) {
    pending_.push_back({Kind::PadAxis, int(axis), pad, false, 0, {value, 0.0f}});
}
void InputState::PushReleaseAll() {
    pending_.push_back({Kind::ReleaseAll});
}
void InputState::PushPointerSpace(glm::vec2 size) {
    if (!ValidPointerSpace(size)) return;
    pending_.push_back({Kind::PointerSpace, 0, 0, false, 0, size});
}

void InputState::Push(const InputEvent& e) {
    // Compared as a number, because an enum filled from stored data can hold a value that has no
    // name.
    if (std::uint8_t(e.kind) >= std::uint8_t(Kind::Count)) return;
    // The same bounds the typed pushes give: a bad code must not index past a table.
    switch (e.kind) {
        case Kind::Key:
            if (e.code <= 0 || e.code >= int(Key::Count)) return;
            break;
        case Kind::MouseButton:
            if (e.code < 0 || e.code >= int(MouseButton::Count)) return;
            break;
        case Kind::PadButton:
            if (e.code < 0 || e.code >= int(GamepadButton::Count)) return;
            break;
        case Kind::PadAxis:
            if (e.code < 0 || e.code >= int(GamepadAxis::Count)) return;
            break;
        case Kind::PointerSpace:
            if (!ValidPointerSpace(e.v)) return;
            break;
        // The remaining kinds carry no code that is used as an index, so they need no range check.
        default:
            break;
    }
    pending_.push_back(e);
}

// ---------------------------------------------------------------- the tick

void InputState::BeginTick(long long tick) {
    // Down and up flags describe one tick only, while the held states carry over from tick to
    // tick.
    down_.reset();
    up_.reset();
    keyEvents_.clear();
    mouseDown_.reset();
    mouseUp_.reset();
    wheel_ = 0.0f;
    // An ended touch stays readable for the rest of its tick and is removed here at the start of
    // the next. The others fall back to Stationary, so a finger that sends no event reads as
    // resting.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {0.0f, 0.0f};
    }

    if (source_) {
        pending_.clear();  // the devices' events: the source plays instead
        // Feed pushes into the queue just emptied, so its events take the same path below as a
        // device's.
        source_->Feed(*this, tick);
    }
    std::vector<Pending> events;
    events.swap(pending_);
    // The tap gets the batch before it is applied, without lifts carried over from the last tick.
    // Those were in an earlier batch, and feeding that batch again defers them again.
    if (tap_) tap_(tick, events);
    std::vector<Pending> carried;
    // Emptying deferred_ first lets Apply add new lifts to it while the carried ones are being
    // walked. Carried lifts run before new events, so an old touch ends before the same finger id
    // can begin again.
    carried.swap(deferred_);
    // A finger lifted in the tick it touched is lifted next tick (into deferred_).
    for (const Pending& p : carried) Apply(p, deferred_);
    for (const Pending& p : events) Apply(p, deferred_);

    // The delta covers the whole tick, however many moves came in: x going from 10 to 14 to 20
    // gives 10.
    mouseDelta_ = mousePosition_ - lastMousePosition_;
    lastMousePosition_ = mousePosition_;
    // Must follow the events: actions compare the pads' final state with the last tick's, whereas
    // keys record an edge for each event.
    UpdateActions();
}

void InputState::Apply(const Pending& p, std::vector<Pending>& deferred) {
    switch (p.kind) {
        case Kind::Key:
            ApplyKey(Key(p.code), p.down);
            break;
        case Kind::MouseMove:
            mousePosition_ = p.v;
            break;
        case Kind::MouseButton:
            // An unchanged state is no edge. A press and release in the same tick sets both the
            // down and the up flag and leaves the button not held.
            if (mouseHeld_[p.code] == p.down) break;
            mouseHeld_[p.code] = p.down;
            (p.down ? mouseDown_ : mouseUp_)[p.code] = true;
            break;
        case Kind::Wheel:
            wheel_ += p.v.x;
            break;
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp:
            ApplyFinger(p, deferred);
            break;
        case Kind::PadAdded:
            // Announcing a pad that is already known keeps its buttons and axes as they are.
            pads_.try_emplace(p.pad);
            break;
        case Kind::PadRemoved:
            pads_.erase(p.pad);
            break;
        case Kind::PadButton:
            // Input from a pad that was not added, or has been removed, is dropped instead of
            // creating an entry.
            if (auto it = pads_.find(p.pad); it != pads_.end()) it->second.buttons[p.code] = p.down;
            break;
        case Kind::PadAxis:
            if (auto it = pads_.find(p.pad); it != pads_.end())
                it->second.axes[p.code] = std::clamp(p.v.x, -1.0f, 1.0f);
            break;
        case Kind::ReleaseAll:
            ReleaseEverything();
            break;
        case Kind::PointerSpace:
            pointerSpace_ = p.v;
            break;
        case Kind::Count:
            break;
    }
}

// A key tapped within one tick ends up not held but has both its down and up flags set; keyEvents_
// keeps the order in which they happened.
void InputState::ApplyKey(Key key, bool down) {
    const auto i = std::size_t(key);
    if (held_[i] == down) return;  // a repeat, or a release we never saw pressed
    held_[i] = down;
    (down ? down_ : up_)[i] = true;
    keyEvents_.push_back({key, down});
}

void InputState::ApplyFinger(const Pending& p, std::vector<Pending>& deferred) {
    // Mouse-made finger events carry no position of their own (code -1): use the mouse's.
    const glm::vec2 position = p.code == -1 ? mousePosition_ : p.v;
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == p.id; });
    if (p.kind == Kind::FingerDown) {
        // A second down for an active finger is ignored. One that ended earlier in this tick is
        // replaced, so a finger id has at most one entry in touches_, which FindTouch relies on.
        if (it != touches_.end() && it->phase != TouchPhase::Ended) return;
        if (it != touches_.end()) touches_.erase(it);
        touches_.push_back({p.id, position, {0.0f, 0.0f}, TouchPhase::Began});
        return;
    }
    if (it == touches_.end() || it->phase == TouchPhase::Ended) return;  // a mouse moving unpressed
    if (p.kind == Kind::FingerUp && it->phase == TouchPhase::Began) {
        // Readers must see the touch begin; it ends in the next tick.
        Pending later = p;
        // Fixes the place of the lift now. With code 0 the next tick uses the stored position, not
        // wherever the mouse has moved since.
        if (p.code == -1) later = {Kind::FingerUp, 0, 0, false, p.id, position};
        deferred.push_back(later);
        return;
    }
    // Moves within a tick add up: x from 100 to 103 to 108 gives a delta of 8. A touch that moves
    // in its first tick keeps the phase Began, so its start is not hidden.
    it->delta += position - it->position;
    it->position = position;
    if (p.kind == Kind::FingerUp)
        it->phase = TouchPhase::Ended;
    else if (it->phase != TouchPhase::Began)
        it->phase = TouchPhase::Moved;
}

void InputState::ReleaseEverything() {
    // Going through ApplyKey gives each held key its up flag and key event. Index 0 is skipped, as
    // Push refuses that code too.
    for (std::size_t i = 1; i < kKeyCount; ++i)
        if (held_[i]) ApplyKey(Key(i), false);
    for (int b = 0; b < int(MouseButton::Count); ++b)
        if (mouseHeld_[b]) {
            mouseHeld_[b] = false;
            mouseUp_[b] = true;
        }
    // Touches end at once here, even one that began in this tick; a lift still waiting in
    // deferred_ then finds nothing to end. Pads stay connected with everything at rest, and
    // UpdateActions turns that into action releases.
    for (Touch& t : touches_) t.phase = TouchPhase::Ended;
    for (auto& [id, pad] : pads_) {
        pad.buttons.reset();
        pad.axes.fill(0.0f);
    }
}

// ---------------------------------------------------------------- reading

bool InputState::GetKey(std::string_view name) const {
    // A name that KeyFromName does not know reads as not pressed, here and in the two methods
    // below.
    auto key = KeyFromName(name);
    return key && GetKey(*key);
}
bool InputState::GetKeyDown(std::string_view name) const {
    auto key = KeyFromName(name);
    return key && GetKeyDown(*key);
}
bool InputState::GetKeyUp(std::string_view name) const {
    auto key = KeyFromName(name);
    return key && GetKeyUp(*key);
}

// The result points into touches_, so it must not be kept past the next BeginTick. A touch that
// ended in this tick is still found.
const Touch* InputState::FindTouch(std::int64_t id) const {
    for (const Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

const InputState::Pad* InputState::FirstPad() const {
    return pads_.empty() ? nullptr : &pads_.begin()->second;
}

float InputState::GetAxis(int pad, GamepadAxis axis) const {
    auto it = pads_.find(pad);
    return it == pads_.end() ? 0.0f : it->second.axes[int(axis)];
}

bool InputState::GetButton(int pad, GamepadButton b) const {
    auto it = pads_.find(pad);
    return it != pads_.end() && it->second.buttons[int(b)];
}

bool InputState::GetAnyButton(GamepadButton b) const {
    for (const auto& [id, pad] : pads_)
        if (pad.buttons[int(b)]) return true;
    return false;
}

// Reads the first pad only, unlike the actions, which combine all pads. The stick wins over the
// D-pad, which counts only while the stick is inside the dead zone.
glm::vec2 InputState::moveStick() const {
    const Pad* pad = FirstPad();
    if (!pad) return {0.0f, 0.0f};
    glm::vec2 v{pad->axes[int(GamepadAxis::LeftX)], pad->axes[int(GamepadAxis::LeftY)]};
    const float length = glm::length(v);
    // The dead zone is a circle, tested on the length and not per axis. If it were 0.2, a length
    // of 0.6 would give (0.6 - 0.2) / 0.8 = 0.5. A corner reading of (1, 1) has length 1.41, which
    // the cap brings down to 1.
    if (length > kStickDeadZone) {
        // Rescale so the stick reaches 1 at full deflection and starts from 0 past the dead zone.
        const float scaled = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
        return v / length * scaled;
    }
    glm::vec2 dpad{0.0f};
    const auto& b = pad->buttons;
    // Opposite directions cancel out. Right and up together give (1, 1), normalised to about
    // (0.71, 0.71) so that diagonals are no faster.
    dpad.x = float(b[int(GamepadButton::DPadRight)]) - float(b[int(GamepadButton::DPadLeft)]);
    dpad.y = float(b[int(GamepadButton::DPadUp)]) - float(b[int(GamepadButton::DPadDown)]);
    return glm::length(dpad) > 1.0f ? glm::normalize(dpad) : dpad;
}

// An action is held while at least one pad holds it, so a second pad pressing the same action adds
// no new down edge.
void InputState::UpdateActions() {
    std::bitset<int(GamepadAction::Count)> now;
    for (const auto& [id, pad] : pads_) {
        const auto& b = pad.buttons;
        // The trigger counts as pressed past half way, released below a third (no chatter).
        const float trigger = pad.axes[int(GamepadAxis::RightTrigger)];
        // This is last tick's combined Shoot state, whichever pad or button caused it. Trigger
        // values of 0.4, 0.6, 0.4 and 0.3 on successive ticks read as off, on, on and off.
        const bool wasShooting = actionHeld_[int(GamepadAction::Shoot)];
        const bool triggerHeld = trigger > 0.5f || (wasShooting && trigger > 0.33f);
        now[int(GamepadAction::Shoot)] =
            now[int(GamepadAction::Shoot)] || b[int(GamepadButton::South)] || triggerHeld;
        now[int(GamepadAction::Next)] =
            now[int(GamepadAction::Next)] || b[int(GamepadButton::RightShoulder)];
        now[int(GamepadAction::Previous)] =
            now[int(GamepadAction::Previous)] || b[int(GamepadButton::LeftShoulder)];
        now[int(GamepadAction::Buy)] = now[int(GamepadAction::Buy)] ||
                                       b[int(GamepadButton::West)] || b[int(GamepadButton::North)];
    }
    // Both edges need the previous actionHeld_, so it is overwritten last.
    actionDown_ = now & ~actionHeld_;
    actionUp_ = actionHeld_ & ~now;
    actionHeld_ = now;
}

InputState& InstallInput(Engine& engine) {
    // Repeated calls share one state and one hook. A second BeginTick in the same tick would wipe
    // the edges before the game reads them.
    if (InputState* existing = engine.Get<InputState>()) return *existing;
    InputState& input = engine.Provide(std::make_unique<InputState>());
    engine.AddHook(Phase::Input, [&input, &engine] { input.BeginTick(engine.time().frameCount); });
    return input;
}

}  // namespace quarrow
