#pragma once
// Draws the view-model widgets (Widgets.h) with ImGui, inside a frame the window has begun. One
// Painter per frame; screens receive it in DrawUI. Rectangles are resolved inside the current
// container: the whole window, a panel, or a list row.
//
// Interactive widgets at the top level get a small borderless window each, so the mouse over
// empty screen still reaches the game (ImGui only claims the mouse over a widget or panel).
#include <imgui.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Fonts.h"
#include "platform/ui/Style.h"
#include "platform/ui/Widgets.h"

namespace quarrow::ui {

class Screen;
class TextureRegistry;

// A colour for ImGui's draw lists (screens that draw their own shapes in DrawUI).
ImU32 Col(const glm::vec4& colour);

class Painter {
public:
    // fonts and textures may be null (built-in font, placeholder images).
    Painter(const Screen& screen, const Fonts* fonts, const TextureRegistry* textures,
            const Style& style = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The top-level canvas window; call once after ImGui::NewFrame, End before ImGui::Render.
    void Begin();
    void End();

    void Draw(const Text& text);
    // Runs button.Click() when pressed this frame; returns whether it did.
    bool Draw(Button& button);
    void Draw(const Image& image);
    void Draw(Slider& slider);
    void Draw(TextInput& input);
    void Draw(const Bar& bar);

    // Widgets drawn until EndPanel lay out inside the panel. A hidden panel returns false and
    // must not be ended.
    bool BeginPanel(const Panel& panel);
    void EndPanel();

    // Calls drawRow(row, index, painter) for each row, inside its own row rectangle (rows laid
    // top to bottom, scrolling when they overflow the list's rectangle).
    template <typename Row, typename F>
    void DrawList(List<Row>& list, F&& drawRow);

    // The rectangle of a layout in the current container, in window pixels.
    Rect Resolve(const RectLayout& layout) const;
    float scale() const { return scale_; }
    // Canvas units to pixels for what is drawn next (a panel too wide for a narrow window is
    // drawn smaller); returns the scale it replaces, to be put back.
    float SetScale(float pixelsPerUnit) { return std::exchange(scale_, pixelsPerUnit); }
    const Style& style() const { return style_; }
    // Text in one font at an exact pixel size (the building block of Draw(Text)).
    ImFont* Font(float pixels, bool bold) const;
    // The text unwrapped and, where its lines would overflow the box (canvas units), smaller until
    // they fit: for a narrow window, or a value longer than its place.
    Text Fitted(Text text, glm::vec2 box) const;

private:
    struct Container {
        Rect rect;
        bool ownWindow;  // a real ImGui window (panel, list): interactive widgets go inline
    };
    bool BeginInteractive(const void* id, const Rect& r);
    void EndInteractive(bool openedWindow);
    bool BeginScrollArea(const void* id, const Rect& r, float contentHeight);
    void EndScrollArea();
    void PushRow(const Rect& r) { stack_.push_back({r, true}); }
    void PopRow() { stack_.pop_back(); }
    void DrawRichText(ImDrawList* dl, const Text& text, const Rect& r);

    const Screen& screen_;
    const Fonts* fonts_;
    const TextureRegistry* textures_;
    Style style_;
    float scale_ = 1.0f;
    std::vector<Container> stack_;
    std::vector<bool> scrollInWindow_;
    bool begun_ = false;
};

template <typename Row, typename F>
void Painter::DrawList(List<Row>& list, F&& drawRow) {
    if (!list.shown) return;
    const Rect r = Resolve(list.rect);
    const float rowH = list.rowHeight * scale_;
    const float step = rowH + list.spacing * scale_;
    const float content =
        list.rows.empty() ? 0.0f : step * float(list.rows.size()) - list.spacing * scale_;
    if (!BeginScrollArea(&list, r, content)) return;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        Rect row;
        row.min = {origin.x, origin.y + step * float(i)};
        row.max = {origin.x + r.size().x, row.min.y + rowH};
        if (row.max.y < r.min.y || row.min.y > r.max.y) continue;  // scrolled out of sight
        ImGui::PushID(int(i));
        PushRow(row);
        drawRow(list.rows[i], i, *this);
        PopRow();
        ImGui::PopID();
    }
    EndScrollArea();
}

}  // namespace quarrow::ui
