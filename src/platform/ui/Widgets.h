#pragma once
// The interface kit's view models. Game code writes them, tests read them, and a screen's
// DrawUI hands them to the Painter (Painter.h), which draws them with ImGui. Nothing here needs
// a window, so the same screens run headless.
//
// Every widget: shown (hidden widgets draw nothing and cannot be clicked) and a RectLayout.
// Field blocks are scene data (set when the screen is built) unless marked as running state.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Layout.h"

namespace quarrow::ui {

struct Widget {
    bool shown = true;
    RectLayout rect;

    void Show() { shown = true; }
    void Hide() { shown = false; }
    void SetShown(bool s) { shown = s; }
};

enum class Align { Start, Centre, End };  // left / top, centre, right / bottom

// A vertical colour gradient: top colour at the text's top edge, bottom at its bottom edge.
struct VerticalGradient {
    glm::vec4 top{1.0f};
    glm::vec4 bottom{1.0f};
};

// Text with "<b>...</b>" bold runs (RichText.h).
struct Text : Widget {
    std::string text;
    glm::vec4 colour{1.0f};
    std::optional<VerticalGradient> gradient;  // replaces colour when set (alpha from colour)
    float fontSize = 36.0f;                    // canvas units
    bool bold = false;                         // the whole text bold
    Align horizontal = Align::Start;
    Align vertical = Align::Centre;
    bool wrap = false;   // wrap at the rectangle's width
    bool shadow = true;  // a soft drop shadow, so text reads over the scene
};

struct Button : Widget {
    std::string label;  // rich text
    float fontSize = 34.0f;
    glm::vec4 colour{0.0f};  // fill; alpha 0 = the style's button colour
    glm::vec4 labelColour{1.0f};
    bool interactable = true;
    // Running state: the keyboard's or gamepad's choice on its screen (drawn with a ring).
    bool selected = false;
    std::function<void()> onClick;

    // What a press does: runs onClick when the button is shown and interactable.
    bool Click() {
        if (!shown || !interactable || !onClick) return false;
        onClick();
        return true;
    }
};

struct Image : Widget {
    std::string texture;          // a TextureRegistry name; "" or unknown = placeholder
    glm::vec4 tint{1.0f};         // multiplies the texture
    glm::vec4 placeholder{0.0f};  // drawn while the texture is missing (alpha 0: nothing)
    bool preserveAspect = true;
    float rounding = 0.0f;  // canvas units
};

struct Slider : Widget {
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    std::function<void(float)> onValueChanged;
    // Running state: the keyboard's or gamepad's choice on its screen (drawn with a ring).
    bool selected = false;

    // Running state. SetValue clamps (and rounds for wholeNumbers) and calls onValueChanged
    // only when the value changes, like the player dragging it.
    float value = 0.0f;
    void SetValue(float v) {
        if (std::isnan(v)) return;
        const float clamped = Clamp(v);
        if (clamped == value) return;
        value = clamped;
        if (onValueChanged) onValueChanged(value);
    }
    void SetValueWithoutNotify(float v) {
        if (!std::isnan(v)) value = Clamp(v);
    }
    // 0 at minValue, 1 at maxValue.
    float normalized() const {
        return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
    }

private:
    float Clamp(float v) const {
        float c = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
        return wholeNumbers ? std::round(c) : c;
    }
};

struct TextInput : Widget {
    std::string placeholder;
    std::size_t characterLimit = 0;  // 0: no limit
    bool interactable = true;
    float fontSize = 32.0f;
    std::function<void(const std::string&)> onValueChanged;  // every edit
    std::function<void(const std::string&)> onEndEdit;       // focus left, or Return
    std::function<void(const std::string&)> onSubmit;        // Return (after onEndEdit)

    // Running state.
    std::string text;
    bool selected = false;   // the keyboard's or gamepad's choice on its screen
    bool takeFocus = false;  // typing goes here from the next drawn frame (the Painter clears it)
    bool typing = false;     // the keyboard types here now (the Painter sets it as it draws)
    // Sets the text (cut to characterLimit) and reports the change like an edit.
    void SetText(std::string t) {
        if (characterLimit > 0 && t.size() > characterLimit) t.resize(characterLimit);
        if (t == text) return;
        text = std::move(t);
        if (onValueChanged) onValueChanged(text);
    }
};

// A filled bar (health, shield, a loading bar, a fire button's fill).
struct Bar : Widget {
    float maxValue = 1.0f;
    glm::vec4 fillColour{0.30f, 0.85f, 0.35f, 1.0f};
    glm::vec4 backColour{0.0f, 0.0f, 0.0f, 0.55f};
    bool fillFromRight = false;

    // Running state.
    float value = 0.0f;
    // value / maxValue, kept in [0, 1].
    float fraction() const {
        if (!(maxValue > 0.0f) || std::isnan(value)) return 0.0f;
        return std::clamp(value / maxValue, 0.0f, 1.0f);
    }
};

// A rounded panel over the scene; widgets drawn between Painter::BeginPanel and EndPanel lay
// out inside it.
struct Panel : Widget {
    glm::vec4 colour{0.0f};  // alpha 0: the style's panel colour
    bool outline = true;
};

// A list of rows (a roster, a leaderboard, the statistics): what the original screens did by
// copying a row template under a container is "append a row" here.
template <typename Row>
struct List : Widget {
    float rowHeight = 64.0f;  // canvas units
    float spacing = 8.0f;

    // Running state.
    std::vector<Row> rows;
    Row& Add(Row row = {}) {
        rows.push_back(std::move(row));
        return rows.back();
    }
    void Clear() { rows.clear(); }
    std::size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
};

}  // namespace quarrow::ui
