#pragma once
// Keyboard and gamepad navigation of the menu's screens. NavInput turns a tick's input into
// intents (up, down, left, right with auto-repeat; confirm; back); MenuNavigation keeps which
// widget of a screen is chosen, marks it selected (the Painter draws its ring) and passes the
// intents to it: confirm presses a button, left and right move a slider or step a choice.
//
//   Arrows, W A S D, the d-pad or the left stick    choose
//   Return, Space, A (South) or Start               confirm
//   Escape, Backspace, B (East) or Back             back
#include <glm/glm.hpp>

#include <bitset>
#include <functional>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

struct NavIntents {
    int vertical = 0;    // -1 up, +1 down
    int horizontal = 0;  // -1 left, +1 right
    bool confirm = false;
    bool back = false;
    bool any() const { return vertical || horizontal || confirm || back; }
};

class NavInput {
public:
    // Scene data: seconds before a held direction repeats, then between repeats; how far the
    // stick must be pushed to count.
    float repeatDelay = 0.4f;
    float repeatInterval = 0.12f;
    float stickThreshold = 0.55f;

    // Once per tick; dt in seconds.
    NavIntents Read(const InputState& input, float dt);

private:
    glm::ivec2 Direction(const InputState& input) const;
    bool PadPressed(const InputState& input, GamepadButton b);

    // Running state, per screen's life.
    glm::ivec2 held_{0};
    float heldFor_ = 0.0f;
    float nextRepeat_ = 0.0f;
    std::bitset<std::size_t(GamepadButton::Count)> padBefore_;
};

// One entry of a screen's navigation: a button, a slider (left and right step it), or a button
// with its own left and right (a choice that steps through values).
struct NavItem {
    ui::Button* button = nullptr;
    ui::Slider* slider = nullptr;
    ui::TextInput* input = nullptr;                 // confirm puts the typing there
    float step = 0.1f;                              // slider: a step, in the slider's units
    std::function<void(int direction)> onSideways;  // choice: -1 or +1
};

class MenuNavigation {
public:
    std::vector<NavItem> items;  // top to bottom, as the screen shows them

    // Running state: the chosen entry (kept within the shown ones).
    int focus = 0;

    void Clear() { items.clear(); }
    void Add(NavItem item) { items.push_back(std::move(item)); }
    // Moves, steps or presses as the intents say; then marks only the chosen entry selected.
    void Apply(const NavIntents& intents);
    // Marks the chosen entry selected and every other not (after the screen has changed).
    void Refresh();
    // Takes every selection mark off (the screen is left).
    void Unselect();
    void FocusOn(const void* widget);

private:
    bool Usable(const NavItem& item) const;
    void Move(int direction);
};

}  // namespace quarrow
