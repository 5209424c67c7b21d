/*
 * Turns held and freshly pressed directions into single steps, then applies them to a list of
 * widgets. NavInput::Read keeps the held direction, its timer and the previous pad state between
 * calls, so it must run once per tick. MenuNavigation::Apply takes the result: it repairs the
 * focus, moves it, adjusts the chosen widget, redraws the marks and presses last. Usable decides
 * throughout which entries can be reached.
 */
#include "frontend/MenuNavigation.h"

#include <cmath>

namespace quarrow {

// ---------------------------------------------------------------- NavInput

glm::ivec2 NavInput::Direction(const InputState& in) const {
    // Opposite keys cancel to zero, and the stick is then read as if no key were held.
    glm::ivec2 d{0};
    if (in.GetKey(Key::UpArrow) || in.GetKey(Key::W)) d.y -= 1;
    if (in.GetKey(Key::DownArrow) || in.GetKey(Key::S)) d.y += 1;
    if (in.GetKey(Key::LeftArrow) || in.GetKey(Key::A)) d.x -= 1;
    if (in.GetKey(Key::RightArrow) || in.GetKey(Key::D)) d.x += 1;
    if (d != glm::ivec2(0)) return d;
    // The stick (and d-pad) has +Y up; one axis at a time, the stronger one.
    const glm::vec2 s = in.moveStick();
    // A tie goes to the vertical axis. With a threshold of 0.55, a stick at (0.6, 0.7) gives {0,
    // -1}, which is up.
    if (std::abs(s.y) >= stickThreshold && std::abs(s.y) >= std::abs(s.x))
        return {0, s.y > 0 ? -1 : 1};
    if (std::abs(s.x) >= stickThreshold) return {s.x > 0 ? 1 : -1, 0};
    return d;
}

bool NavInput::PadPressed(const InputState& in, GamepadButton b) {
    // The stored state changes on each call, so a second call for the same button in one tick
    // would report no press.
    const bool now = in.GetAnyButton(b);
    const bool before = padBefore_[std::size_t(b)];
    padBefore_[std::size_t(b)] = now;
    return now && !before;
}

namespace {
// Keys that went down this tick: a tap can be over within the tick, before anything reads it as
// held.
glm::ivec2 Tapped(const InputState& in) {
    glm::ivec2 d{0};
    if (in.GetKeyDown(Key::UpArrow) || in.GetKeyDown(Key::W)) d.y -= 1;
    if (in.GetKeyDown(Key::DownArrow) || in.GetKeyDown(Key::S)) d.y += 1;
    if (in.GetKeyDown(Key::LeftArrow) || in.GetKeyDown(Key::A)) d.x -= 1;
    if (in.GetKeyDown(Key::RightArrow) || in.GetKeyDown(Key::D)) d.x += 1;
    return d;
}
}  // namespace

NavIntents NavInput::Read(const InputState& in, float dt) {
    NavIntents out;
    const glm::ivec2 tapped = Tapped(in);
    glm::ivec2 d = Direction(in);
    bool fire = false;
    if (tapped != glm::ivec2(0)) {
        fire = true;
        // Stores what is still held, not what was tapped: a key already released leaves zero here,
        // so the next tick neither fires again nor repeats.
        held_ = d;
        heldFor_ = 0.0f;
        nextRepeat_ = repeatDelay;
        d = tapped;
    } else if (d != held_) {
        held_ = d;
        heldFor_ = 0.0f;
        nextRepeat_ = repeatDelay;
        fire = d != glm::ivec2(0);
    } else if (d != glm::ivec2(0)) {
        heldFor_ += dt;
        // With the default timings a held direction fires at once, then after about 0.4, 0.52 and
        // 0.64 seconds, at most once per tick.
        if (heldFor_ >= nextRepeat_) {
            fire = true;
            nextRepeat_ += repeatInterval;
        }
    }
    if (fire) {
        out.vertical = d.y;
        out.horizontal = d.y == 0 ? d.x : 0;
    }
    // The single | evaluates both sides. With || a press of South would skip Start and leave its
    // stored state out of date.
    const bool padConfirm =
        PadPressed(in, GamepadButton::South) | PadPressed(in, GamepadButton::Start);
    const bool padBack = PadPressed(in, GamepadButton::East) | PadPressed(in, GamepadButton::Back);
    out.confirm = in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::KeypadEnter) ||
                  in.GetKeyDown(Key::Space) || padConfirm;
    out.back = in.GetKeyDown(Key::Escape) || in.GetKeyDown(Key::Backspace) || padBack;
    return out;
}

// ---------------------------------------------------------------- MenuNavigation

bool MenuNavigation::Usable(const NavItem& item) const {
    if (item.button) return item.button->shown && item.button->interactable;
    if (item.slider) return item.slider->shown && item.slider->interactable;
    if (item.input) return item.input->shown && item.input->interactable;
    return false;
}

void MenuNavigation::Move(int direction) {
    const int n = int(items.size());
    for (int step = 1; step <= n; ++step) {
        // The second % n keeps the index positive: from entry 0 of 4, up gives (-1 + 4) % 4 = 3.
        // The last step returns to the starting entry, so the focus stays put when nothing else is
        // usable.
        const int i = ((focus + direction * step) % n + n) % n;
        if (Usable(items[std::size_t(i)])) {
            focus = i;
            return;
        }
    }
}

void MenuNavigation::Apply(const NavIntents& intents) {
    if (items.empty()) return;
    // The focused entry may have been hidden or disabled since the last call, or the list may have
    // become shorter.
    if (focus < 0 || focus >= int(items.size()) || !Usable(items[std::size_t(focus)])) {
        focus = std::clamp(focus, 0, int(items.size()) - 1);
        if (!Usable(items[std::size_t(focus)])) Move(1);
    }
    if (intents.vertical) Move(intents.vertical);
    // Taken after the move, so a direction and a confirm in the same tick press the newly chosen
    // entry.
    NavItem& item = items[std::size_t(focus)];
    if (intents.horizontal && Usable(item)) {
        if (item.slider) item.slider->SetValue(item.slider->value + item.step * intents.horizontal);
        if (item.onSideways) item.onSideways(intents.horizontal);
    }
    Refresh();
    if (intents.confirm && Usable(item)) {
        if (item.button) item.button->Click();
        if (item.input) item.input->takeFocus = true;
    }
}

void MenuNavigation::Refresh() {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool chosen = int(i) == focus;
        if (items[i].button) items[i].button->selected = chosen;
        if (items[i].slider) items[i].slider->selected = chosen;
        if (items[i].input) items[i].input->selected = chosen;
    }
}

void MenuNavigation::Unselect() {
    for (NavItem& item : items) {
        if (item.button) item.button->selected = false;
        if (item.slider) item.slider->selected = false;
        if (item.input) item.input->selected = false;
    }
}

void MenuNavigation::FocusOn(const void* widget) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].button == widget || items[i].slider == widget || items[i].input == widget)
            focus = int(i);
    Refresh();
}

}  // namespace quarrow
