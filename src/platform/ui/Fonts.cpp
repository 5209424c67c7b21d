/*
 * Chooses the font face for a text size, using the regular faces when bold is wanted but none is
 * loaded.
 */
#include "platform/ui/Fonts.h"

namespace quarrow::ui {

ImFont* Fonts::Pick(float pixels, bool wantBold) const {
    const auto& faces = wantBold && !bold.empty() ? bold : regular;
    if (faces.empty()) return ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetFont();
    // Relies on ascending sizes: with 16, 24 and 32 loaded, 20 picks 24 and 40 falls through to
    // 32.
    for (const FontFace& f : faces)
        if (f.size >= pixels) return f.font;
    return faces.back().font;
}

}  // namespace quarrow::ui
