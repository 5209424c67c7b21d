#pragma once
// Small layout helpers shared by the play menu's pages and its lobby.
#include <imgui.h>

#include <string>

#include "platform/ui/Widgets.h"

namespace quarrow::playmenu {

using ui::RectLayout;

// A fixed-size widget centred on a point of its parent (anchor), moved by position.
inline RectLayout Centred(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RectLayout r = RectLayout::At(anchor, position, size);
    r.pivot = {0.5f, 0.5f};
    return r;
}

inline ui::Text Label(const std::string& text, RectLayout rect, float size, bool bold = false) {
    ui::Text t;
    t.text = text;
    t.rect = rect;
    t.fontSize = size;
    t.bold = bold;
    t.horizontal = ui::Align::Centre;
    return t;
}

inline ImVec2 V(glm::vec2 v) {
    return {v.x, v.y};
}

}  // namespace quarrow::playmenu
