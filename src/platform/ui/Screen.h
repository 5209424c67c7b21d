#pragma once
// The window as the interface sees it: its size in pixels and the UI scale. A service on the
// Engine; the window updates it every frame. Headless it keeps a nominal 1280 x 720, so screen
// positions (bars above players, touch controls) come out the same in tests.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

#include "platform/ui/Layout.h"

namespace quarrow {
class Engine;
}

namespace quarrow::ui {

class Screen {
public:
    glm::vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    // Canvas units to pixels: window height / kReferenceHeight x userScale.
    float uiScale() const { return size_.y / kReferenceHeight * userScale_; }
    float userScale() const { return userScale_; }
    Rect rect() const { return {{0.0f, 0.0f}, size_}; }

    void SetSize(glm::vec2 pixels) { size_ = glm::max(pixels, glm::vec2(1.0f)); }
    // The player's own setting, kept to a range in which every screen still fits.
    void SetUserScale(float s) {
        userScale_ = std::isnan(s) ? 1.0f : std::clamp(s, kMinUserScale, kMaxUserScale);
    }

    static constexpr float kMinUserScale = 0.5f;
    static constexpr float kMaxUserScale = 2.0f;

    // The engine's Screen, created with the nominal size on first use.
    static Screen& Of(Engine& engine);

private:
    glm::vec2 size_{1280.0f, 720.0f};
    float userScale_ = 1.0f;
};

}  // namespace quarrow::ui
