#pragma once
// The interface's fonts: DejaVu Sans and Sans Bold, each rasterised at several pixel sizes so
// text stays crisp at any UI scale. The window loads them (sdl/ImGuiLayer); a Painter picks the
// nearest face and draws it at the exact size asked for. Empty: ImGui's built-in font is used.
#include <imgui.h>

#include <vector>

namespace quarrow::ui {

struct FontFace {
    float size = 13.0f;  // pixels it was rasterised at
    ImFont* font = nullptr;
};

class Fonts {
public:
    std::vector<FontFace> regular;  // ascending size
    std::vector<FontFace> bold;     // ascending size

    // The smallest face at least pixels tall (else the largest); the built-in font when none.
    ImFont* Pick(float pixels, bool wantBold) const;
    bool empty() const { return regular.empty(); }
};

}  // namespace quarrow::ui
