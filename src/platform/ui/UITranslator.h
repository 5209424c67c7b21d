#pragma once
// Placing a new widget under a container the way a template rectangle sits: the screens that add
// rows (session rows, lobby widgets, floating texts, scoreboard and statistics rows, requirement
// lines) build the widget, then hand it here with the rectangle it must take. The widget gets the
// rectangle's anchors, pivot, position, size and scale, is shown, and becomes the container's
// last child.
//
//   ui::List<ui::Text> lines;
//   ui::Text& line = UITranslator::TranslateTextToUIPosition(std::move(text), templateRect, lines);
//
// A container is a ui::List (which lays its rows out one under another) or any vector of widgets
// drawn at their own rectangles. No state.
#include <concepts>
#include <utility>

#include "platform/ui/Widgets.h"

namespace quarrow {

// Anything with a rectangle and a shown flag: every widget, and rows built like them.
template <typename W>
concept PlaceableWidget = requires(W w) {
    { w.rect } -> std::convertible_to<ui::RectLayout>;
    { w.shown } -> std::convertible_to<bool>;
};

struct UITranslator {
    template <typename Parent>
    static ui::Text& TranslateTextToUIPosition(ui::Text text, const ui::RectLayout& desiredSize,
                                               Parent& parent) {
        return Place(std::move(text), desiredSize, parent);
    }

    template <PlaceableWidget W, typename Parent>
    static W& TranslateObjectToCanvasPosition(W go, const ui::RectLayout& desiredSize,
                                              Parent& parent) {
        return Place(std::move(go), desiredSize, parent);
    }

private:
    template <typename W, typename Parent>
    static W& Place(W widget, const ui::RectLayout& desiredSize, Parent& parent) {
        widget.rect = desiredSize;
        widget.shown = true;
        if constexpr (requires { parent.Add(std::move(widget)); }) {
            return parent.Add(std::move(widget));
        } else {
            parent.push_back(std::move(widget));
            return parent.back();
        }
    }
};

}  // namespace quarrow
