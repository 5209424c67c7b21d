#pragma once
// Where a widget sits. Screens are laid out on a canvas of kReferenceHeight units in height
// (about 1920 x 1080 on a 16:9 window); the canvas is scaled to the window by the UI scale
// (window height / kReferenceHeight x the player's own setting). Y grows downwards.
#include <glm/glm.hpp>

namespace quarrow::ui {

constexpr float kReferenceHeight = 1080.0f;

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
};

// Anchors are fractions of the parent rectangle (0,0 its top-left, 1,1 its bottom-right). With
// anchorMin == anchorMax the widget has a fixed size; with them apart it stretches between them
// and size is added to the stretch. position moves the pivot away from the anchors' point.
struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};          // which point of the widget sits at the anchored point
    glm::vec2 position{0.0f};       // canvas units
    glm::vec2 size{240.0f, 64.0f};  // canvas units
    float scale = 1.0f;             // multiplies size (a template's local scale)

    // A fixed-size widget whose pivot is at anchor (both 0..1), moved by position.
    static RectLayout At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        RectLayout r;
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.position = position;
        r.size = size;
        return r;
    }
    // Fills the parent, less a margin on every side (canvas units).
    static RectLayout Fill(float margin = 0.0f) {
        RectLayout r;
        r.anchorMin = {0.0f, 0.0f};
        r.anchorMax = {1.0f, 1.0f};
        r.size = {-2.0f * margin, -2.0f * margin};
        return r;
    }
};

// The widget's rectangle in window pixels, inside parent (window pixels), at the given UI scale.
Rect Resolve(const RectLayout& layout, const Rect& parent, float uiScale);

}  // namespace quarrow::ui
