/*
 * Turns a widget's anchors, pivot, offset and size into a pixel rectangle within its parent.
 */
#include "platform/ui/Layout.h"

namespace quarrow::ui {

Rect Resolve(const RectLayout& layout, const Rect& parent, float uiScale) {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 a0 = parent.min + layout.anchorMin * parentSize;
    const glm::vec2 a1 = parent.min + layout.anchorMax * parentSize;
    // Fill(10) in a 1000 pixel wide parent at scale 2 gives 1000 - 40 = 960, centred from 20 to
    // 980. Margins larger than the parent stop at zero size.
    const glm::vec2 size =
        glm::max(a1 - a0 + layout.size * layout.scale * uiScale, glm::vec2(0.0f));
    const glm::vec2 anchorPoint = a0 + (a1 - a0) * layout.pivot;
    const glm::vec2 pivotPoint = anchorPoint + layout.position * uiScale;
    Rect r;
    r.min = pivotPoint - layout.pivot * size;
    r.max = r.min + size;
    return r;
}

}  // namespace quarrow::ui
