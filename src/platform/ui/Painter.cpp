/*
 * Turns widget descriptions into ImGui draw calls and carries clicks, drags and typed text back
 * into the widgets. Begin opens a full-window canvas that takes no input and seeds a stack of
 * containers; a widget resolves its layout against the top of that stack and paints into the
 * current ImGui window. Buttons, sliders and text inputs open a small window of their own, unless
 * a panel, list or row is on top, where they go inline. Begin and end calls must nest, because
 * they keep ImGui's windows and the stack in step. Results reach a widget only after its own
 * drawing is done.
 */
#include "platform/ui/Painter.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "platform/ui/RichText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextureRegistry.h"

namespace quarrow::ui {

ImU32 Col(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
}

namespace {

ImVec2 V(glm::vec2 v) {
    return {v.x, v.y};
}
// Moves each channel the fraction f of its way to white, or scales it towards black, and leaves
// alpha alone: 0.6 becomes 0.66 with f = 0.15 and 0.39 with f = -0.35.
glm::vec4 Shade(const glm::vec4& c, float f) {  // f > 0 lighter, f < 0 darker
    if (f >= 0) return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
    return {c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), c.a};
}
// ImGui recognises a window by its name, and the name is built from the widget's address. A widget
// must therefore stay at the same address between frames, or a drag, focus or scroll position is
// lost.
std::string WindowName(const char* kind, const void* id) {
    char name[48];
    std::snprintf(name, sizeof name, "##%s%p", kind, id);
    return name;
}

// NoDecoration already contains the NoScrollbar bit, so a window that wants to scroll has to clear
// that bit from the combined value, as BeginScrollArea does.
constexpr ImGuiWindowFlags kBareWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoFocusOnAppearing;

// Must be alive when ImGui::Begin is called, which is when these values are read; it can go as
// soon as Begin has returned.
struct WindowStyle {  // no padding, no border, any size
    WindowStyle() {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        // ImGui's default minimum size would enlarge the windows of small widgets, and they would
        // then catch the mouse outside their rectangle.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1, 1});
    }
    // The count must match the pushes in the constructor.
    ~WindowStyle() { ImGui::PopStyleVar(3); }
};

// The ring round the widget that the keyboard or gamepad has chosen: clear of the widget's own
// edge, so it reads on any fill.
void DrawSelection(ImDrawList* dl, const Rect& r, float rounding, float scale, const Style& style) {
    const float gap = 5.0f * scale;
    const glm::vec2 lo = r.min - gap, hi = r.max + gap;
    dl->PushClipRectFullScreen();  // a widget's own window ends at its edge
    // The dark stroke goes first and is wider: at scale 1 it is 7 pixels under 3.5, which leaves a
    // dark edge on both sides of the light ring.
    dl->AddRect(V(lo), V(hi), Col({0, 0, 0, 0.45f}), rounding + gap, 0,
                std::max(2.0f, 7.0f * scale));
    dl->AddRect(V(lo), V(hi), Col(style.selection), rounding + gap, 0,
                std::max(1.5f, 3.5f * scale));
    dl->PopClipRect();
}

// One word (with the blanks after it) of a rich text, or a line break.
struct Piece {
    // Points into the string of a TextRun, so the runs must outlive the pieces.
    std::string_view text;
    ImFont* font;
    float width;
    bool lineBreak;
};

}  // namespace

// The screen is kept by reference and the style by value. The scale is read once, here, so a later
// change of window size or user scale does not alter it.
Painter::Painter(const Screen& screen, const Fonts* fonts, const TextureRegistry* textures,
                 const Style& style)
    : screen_(screen),
      fonts_(fonts),
      textures_(textures),
      style_(style),
      scale_(screen.uiScale()) {}

Painter::~Painter() {
    if (begun_) End();
}

void Painter::Begin() {
    // The bottom container is marked as having no window for widgets, which is what makes
    // top-level buttons open their own.
    stack_.assign(1, {screen_.rect(), false});
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(V(screen_.size()));
    WindowStyle ws;
    ImGui::Begin("##quarrow_canvas", nullptr,
                 kBareWindow | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoNav);
    begun_ = true;
}

// A second call does nothing, so the destructor may follow an explicit End.
void Painter::End() {
    if (!begun_) return;
    ImGui::End();
    // ImGui puts a new window that never comes to the front behind all others, the canvas
    // included: without this a full-screen backdrop drawn on the canvas would hide every button
    // window made after it. Done last, so windows made this frame are covered too.
    if (ImGuiWindow* canvas = ImGui::FindWindowByName("##quarrow_canvas"))
        ImGui::BringWindowToDisplayBack(canvas);
    stack_.clear();
    begun_ = false;
}

Rect Painter::Resolve(const RectLayout& layout) const {
    // Before Begin and after End the stack is empty, and layouts then resolve against the whole
    // window.
    const Rect parent = stack_.empty() ? screen_.rect() : stack_.back().rect;
    return ui::Resolve(layout, parent, scale_);
}

ImFont* Painter::Font(float pixels, bool bold) const {
    if (fonts_ && !fonts_->empty()) return fonts_->Pick(pixels, bold);
    // ImGui's current font is used for both weights here, so bold text looks like regular text.
    return ImGui::GetFont();
}

// Returns whether a window was opened, and EndInteractive must be given that answer: inside a
// panel or list only the cursor moves, and an End there would close the container itself.
bool Painter::BeginInteractive(const void* id, const Rect& r) {
    if (!stack_.empty() && stack_.back().ownWindow) {
        ImGui::SetCursorScreenPos(V(r.min));
        return false;
    }
    ImGui::SetNextWindowPos(V(r.min));
    // ImGui reads a zero window size as a request to fit the content, hence the floor of one
    // pixel.
    ImGui::SetNextWindowSize(V(glm::max(r.size(), glm::vec2(1.0f))));
    WindowStyle ws;
    ImGui::Begin(WindowName("w", id).c_str(), nullptr, kBareWindow);
    return true;
}

void Painter::EndInteractive(bool openedWindow) {
    if (openedWindow) ImGui::End();
}

// ---------------------------------------------------------------- text

void Painter::Draw(const Text& text) {
    if (!text.shown || text.text.empty()) return;
    DrawRichText(ImGui::GetWindowDrawList(), text, Resolve(text.rect));
}

// Works in three steps: cut the runs into measured pieces, pack the pieces into lines, then draw
// the lines, first as shadow if wanted and then as text. The rectangle only guides wrapping and
// alignment; text that is too long or too tall runs past it.
void Painter::DrawRichText(ImDrawList* dl, const Text& text, const Rect& r) {
    const float px = std::max(1.0f, text.fontSize * scale_);
    const std::vector<TextRun> runs = ParseRichText(text.text);

    // Words, measured in their own font.
    std::vector<Piece> pieces;
    for (const TextRun& run : runs) {
        ImFont* font = Font(px, run.bold || text.bold);
        std::string_view s = run.text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                pieces.push_back({s.substr(i, 1), font, 0.0f, true});
                ++i;
                continue;
            }
            // A word takes its trailing blanks along: "go  now" gives "go  " and "now". Leading
            // blanks form a piece of their own. Since s[i] is not a newline here, j ends beyond i
            // and the loop advances. A change of weight inside a word also starts a new piece, so
            // a line may break there.
            std::size_t j = i;
            while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
            while (j < s.size() && s[j] == ' ') ++j;
            const std::string_view word = s.substr(i, j - i);
            // Measured without a width limit and with the trailing blanks, so the widths of the
            // pieces add up to the width of the line.
            const float w =
                font->CalcTextSizeA(px, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x;
            pieces.push_back({word, font, w, false});
            i = j;
        }
    }

    // Lines.
    struct Line {
        std::size_t first = 0, last = 0;  // [first, last)
        float width = 0.0f;
    };
    // Starts with one line, so back() is valid even when there are no pieces, as with an empty
    // button label.
    std::vector<Line> lines(1);
    const float maxWidth = r.size().x;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        Line& line = lines.back();
        if (p.lineBreak) {
            // The break itself belongs to neither line: this one ends before k and the next starts
            // after it. A newline at the very end leaves an empty last line that still adds to the
            // block height.
            line.last = k;
            lines.push_back({k + 1, k + 1, 0.0f});
            continue;
        }
        // With a limit of 100 and pieces of 60, 30 and 20, the first two share a line (90) and the
        // third starts a new one (110). The first piece of a line is taken however wide it is, so
        // an overlong word overflows instead of leaving an empty line.
        if (text.wrap && line.last > line.first && line.width + p.width > maxWidth) {
            lines.push_back({k, k, 0.0f});
        }
        // Asks for back() again because the push above may have moved the lines, which would leave
        // the reference taken earlier dangling.
        lines.back().width += p.width;
        lines.back().last = k + 1;
    }

    const float lineHeight = px * 1.15f;
    const float blockHeight = lineHeight * float(lines.size());
    float y = r.min.y;
    // Three lines at 20 pixels make a block of 3 x 23 = 69; in a rectangle 100 high it starts 15.5
    // below the top. A block taller than the rectangle sticks out equally at both ends.
    if (text.vertical == Align::Centre) y = r.min.y + (r.size().y - blockHeight) * 0.5f;
    if (text.vertical == Align::End) y = r.max.y - blockHeight;
    const float top = y;

    auto drawPass = [&](glm::vec2 offset, ImU32 colour) {
        float ly = top;
        for (const Line& line : lines) {
            float x = r.min.x;
            if (text.horizontal == Align::Centre) x = r.min.x + (maxWidth - line.width) * 0.5f;
            if (text.horizontal == Align::End) x = r.max.x - line.width;
            for (std::size_t k = line.first; k < line.last; ++k) {
                const Piece& p = pieces[k];
                if (p.lineBreak) continue;
                dl->AddText(p.font, px, {x + offset.x, ly + offset.y}, colour, p.text.data(),
                            p.text.data() + p.text.size());
                x += p.width;
            }
            ly += lineHeight;
        }
    };

    if (text.shadow) {
        glm::vec4 shadow = style_.shadow;
        // Fades the shadow together with the text: a shadow alpha of 0.55 under half-transparent
        // text becomes 0.275.
        shadow.a *= text.colour.a;
        const float d = std::max(1.0f, px * 0.06f);
        drawPass({d, d}, Col(shadow));
    }
    // Taken after the shadow pass, so the gradient below recolours the text's vertices and leaves
    // the shadow as it is.
    const int first = dl->VtxBuffer.Size;
    // The gradient replaces the colour and keeps the alpha of these vertices, so opacity comes
    // from text.colour and the alphas of the gradient's own colours have no effect.
    drawPass({0, 0}, Col(text.gradient ? glm::vec4(1, 1, 1, text.colour.a) : text.colour));
    if (text.gradient) {
        glm::vec4 t = text.gradient->top, b = text.gradient->bottom;
        // Runs over the whole block, so several lines share one gradient.
        ImGui::ShadeVertsLinearColorGradientKeepAlpha(dl, first, dl->VtxBuffer.Size, {r.min.x, top},
                                                      {r.min.x, top + blockHeight}, Col(t), Col(b));
    }
}

// ---------------------------------------------------------------- button

bool Painter::Draw(Button& b) {
    if (!b.shown) return false;
    const Rect r = Resolve(b.rect);
    const bool window = BeginInteractive(&b, r);
    ImGui::PushID(&b);
    // Comes before the painting because its hover and hold state choose the colours and the offset
    // below.
    const bool pressed = ImGui::InvisibleButton("##button", V(glm::max(r.size(), glm::vec2(1.0f))));
    const bool hovered = ImGui::IsItemHovered() && b.interactable;
    const bool held = ImGui::IsItemActive() && b.interactable;
    ImGui::PopID();

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = std::min(style_.rounding * scale_, r.size().y * 0.5f);
    // A colour with zero alpha stands for the style's own button colour.
    glm::vec4 fill = b.colour.a > 0.0f ? b.colour : style_.button;
    if (!b.interactable) fill = style_.buttonDisabled;
    if (hovered || b.selected) fill = Shade(fill, 0.15f);
    if (b.selected) DrawSelection(dl, r, rounding, scale_, style_);
    // Applied on top of the hover shade: a channel of 0.62 rises to 0.677 under the mouse and
    // falls to about 0.575 while held.
    if (held) fill = Shade(fill, -0.15f);
    const glm::vec2 sink{0.0f, held ? 3.0f * scale_ : 0.0f};
    const float lip = 6.0f * scale_;  // the darker edge under the face gives the button depth
    dl->AddRectFilled(V(r.min + glm::vec2(0, lip)), V(r.max + glm::vec2(0, lip * 0.5f)),
                      Col({0, 0, 0, 0.35f}), rounding);
    // The dark body has the full height and the face stops one lip short of it. At scale 1 a
    // button 60 high shows a face of 54 above a dark edge of 6; while held both move down 3 and
    // the shadow stays put.
    dl->AddRectFilled(V(r.min + sink), V(r.max + sink), Col(Shade(fill, -0.35f)), rounding);
    const glm::vec2 faceMax = r.max - glm::vec2(0, lip) + sink;
    dl->AddRectFilled(V(r.min + sink), V(faceMax), Col(fill), rounding);
    // A soft highlight over the upper half.
    dl->AddRectFilled(V(r.min + sink),
                      V(glm::vec2(r.max.x, (r.min.y + faceMax.y) * 0.5f) + glm::vec2(0, sink.y)),
                      Col({1, 1, 1, 0.12f}), rounding, ImDrawFlags_RoundCornersTop);

    Text label;
    label.text = b.label;
    label.fontSize = b.fontSize;
    label.bold = true;
    label.colour = b.interactable ? b.labelColour : style_.textDisabled;
    label.horizontal = label.vertical = Align::Centre;
    // The label is centred on the face without the lip, and sinks with it.
    Rect face{r.min + sink, faceMax};
    DrawRichText(dl, label, face);

    EndInteractive(window);
    if (!pressed) return false;
    // Runs after any window opened for the button is closed, and b is not read again afterwards.
    return b.Click();
}

// ---------------------------------------------------------------- image and bar

void Painter::Draw(const Image& image) {
    if (!image.shown) return;
    Rect r = Resolve(image.rect);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = image.rounding * scale_;
    const TextureInfo* tex =
        textures_ && !image.texture.empty() ? textures_->Find(image.texture) : nullptr;
    // Reached with no registry, an empty name or a name the registry does not find; a fully
    // transparent placeholder then draws nothing.
    if (!tex) {
        if (image.placeholder.a > 0.0f)
            dl->AddRectFilled(V(r.min), V(r.max), Col(image.placeholder), rounding);
        return;
    }
    // A 200 x 100 texture in a 100 x 100 rectangle has aspect 2 against 1, so the height shrinks
    // to 50 and the image is centred. Textures without a positive size skip this.
    if (image.preserveAspect && tex->size.x > 0 && tex->size.y > 0) {
        const float aspect = float(tex->size.x) / float(tex->size.y);
        glm::vec2 size = r.size();
        if (size.x / std::max(size.y, 1.0f) > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        const glm::vec2 c = r.centre();
        r = {c - size * 0.5f, c + size * 0.5f};
    }
    const ImVec2 uv0 = tex->flipped ? ImVec2(0, 1) : ImVec2(0, 0);
    const ImVec2 uv1 = tex->flipped ? ImVec2(1, 0) : ImVec2(1, 1);
    dl->AddImageRounded(ImTextureID(std::uintptr_t(tex->handle)), V(r.min), V(r.max), uv0, uv1,
                        Col(image.tint), rounding);
}

void Painter::Draw(const Bar& bar) {
    if (!bar.shown) return;
    const Rect r = Resolve(bar.rect);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = std::min(style_.rounding * scale_, r.size().y * 0.5f);
    dl->AddRectFilled(V(r.min), V(r.max), Col(bar.backColour), rounding);
    const float f = bar.fraction();
    if (f <= 0.0f) return;
    const float inset = std::max(1.0f, 2.0f * scale_);
    Rect fill{r.min + inset, r.max - inset};
    // At scale 1 a bar 204 wide has 200 inside its insets, so a fraction of 0.25 fills 50 pixels,
    // measured from the right edge if fillFromRight is set.
    const float w = fill.size().x * f;
    if (bar.fillFromRight)
        fill.min.x = fill.max.x - w;
    else
        fill.max.x = fill.min.x + w;
    // The radius shrinks by the inset so that the fill's corners follow those of the background.
    dl->AddRectFilled(V(fill.min), V(fill.max), Col(bar.fillColour),
                      std::max(0.0f, rounding - inset));
    dl->AddRectFilled(V(fill.min), V({fill.max.x, fill.min.y + fill.size().y * 0.45f}),
                      Col({1, 1, 1, 0.18f}), std::max(0.0f, rounding - inset),
                      ImDrawFlags_RoundCornersTop);
}

// ---------------------------------------------------------------- slider and text input

void Painter::Draw(Slider& s) {
    if (!s.shown) return;
    const Rect r = Resolve(s.rect);
    const bool window = BeginInteractive(&s, r);
    ImGui::PushID(&s);
    ImGui::InvisibleButton("##slider", V(glm::max(r.size(), glm::vec2(1.0f))));
    const bool active = ImGui::IsItemActive() && s.interactable;
    const bool hovered = ImGui::IsItemHovered() && s.interactable;
    ImGui::PopID();

    const float h = r.size().y;
    const float knob = h * 0.42f;
    // The track is shortened by a knob radius at both ends, so the knob stays inside the rectangle
    // at the minimum and maximum.
    const float x0 = r.min.x + knob, x1 = r.max.x - knob;
    std::optional<float> dragged;
    // A rectangle narrower than the knob leaves no track to divide by. Otherwise, with a track
    // from 21 to 221, a mouse at 71 gives t = 0.25, which is 2.5 on a range of 0 to 10. Beyond the
    // ends the value stays at the limit.
    if (active && x1 > x0) {
        const float t = std::clamp((ImGui::GetIO().MousePos.x - x0) / (x1 - x0), 0.0f, 1.0f);
        dragged = s.minValue + t * (s.maxValue - s.minValue);
    }

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float cy = r.centre().y;
    const float track = h * 0.16f;
    const float t = std::clamp(s.normalized(), 0.0f, 1.0f);
    const float kx = x0 + (x1 - x0) * t;
    dl->AddRectFilled({x0, cy - track}, {x1, cy + track}, Col(style_.field), track);
    glm::vec4 accent = s.interactable ? style_.accent : style_.buttonDisabled;
    dl->AddRectFilled({x0, cy - track}, {kx, cy + track}, Col(accent), track);
    dl->AddCircleFilled({kx, cy + 2 * scale_}, knob, Col({0, 0, 0, 0.35f}));
    dl->AddCircleFilled({kx, cy}, knob,
                        Col(hovered || active ? Shade(accent, 0.3f) : Shade(accent, 0.15f)));
    dl->AddCircleFilled({kx, cy - knob * 0.25f}, knob * 0.55f, Col({1, 1, 1, 0.15f}));
    if (s.selected) DrawSelection(dl, r, h * 0.5f, scale_, style_);

    EndInteractive(window);
    // The knob above was drawn from the old value, so it follows the mouse one frame later. This
    // runs on each frame of a drag, even when the mouse rests.
    if (dragged) s.SetValue(*dragged);
}

void Painter::Draw(TextInput& in) {
    if (!in.shown) return;
    const Rect r = Resolve(in.rect);
    const bool window = BeginInteractive(&in, r);
    const float px = std::max(1.0f, in.fontSize * scale_);
    ImFont* font = Font(px, false);
    ImGui::PushFont(font);
    // Scales the chosen font to the exact size wanted: a font of 32 shown at 24 pixels gets 0.75.
    ImGui::SetWindowFontScale(px / std::max(font->FontSize, 1.0f));
    // The vertical padding makes the frame as high as the rectangle: 60 high with 24-pixel text
    // leaves 18 above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        {14 * scale_, std::max(0.0f, (r.size().y - px) * 0.5f)});
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding,
                        std::min(style_.rounding * scale_, r.size().y * 0.5f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg,
                          ImVec4(style_.field.r, style_.field.g, style_.field.b, style_.field.a));
    ImGui::PushID(&in);
    ImGui::SetNextItemWidth(r.size().x);
    // Focus goes to the next item, so this must precede the input. The request is cleared at once,
    // or the field would seize the keyboard every frame.
    if (in.takeFocus) {
        ImGui::SetKeyboardFocusHere();
        in.takeFocus = false;
    }

    // The limit counts bytes, so a character outside ASCII uses up more than one; zero means 1024.
    // The extra byte in the buffer holds the terminator.
    const std::size_t capacity = in.characterLimit > 0 ? in.characterLimit : 1024;
    std::vector<char> buffer(capacity + 1, '\0');
    std::copy_n(in.text.begin(), std::min(in.text.size(), capacity), buffer.begin());
    ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll;
    if (!in.interactable) flags |= ImGuiInputTextFlags_ReadOnly;
    const bool entered = ImGui::InputTextWithHint("##input", in.placeholder.c_str(), buffer.data(),
                                                  buffer.size(), flags);
    // Both queries refer to the last item, so they have to stay directly after the input.
    const bool endedEdit = entered || ImGui::IsItemDeactivatedAfterEdit();
    in.typing = ImGui::IsItemActive();
    ImGui::PopID();
    if (in.selected)
        DrawSelection(ImGui::GetWindowDrawList(), r,
                      std::min(style_.rounding * scale_, r.size().y * 0.5f), scale_, style_);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    // Inline, this window belongs to the panel or list, and a scale left behind would resize the
    // text of the widgets after it.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    EndInteractive(window);

    if (!in.interactable) return;
    std::string edited(buffer.data());
    // With EnterReturnsTrue the return value does not report ordinary typing, so edits are found
    // by comparison. The text is stored before the callbacks, which therefore receive the new one;
    // on Enter, onEndEdit runs before onSubmit.
    if (edited != in.text) in.SetText(std::move(edited));
    if (endedEdit && in.onEndEdit) in.onEndEdit(in.text);
    if (entered && in.onSubmit) in.onSubmit(in.text);
}

// ---------------------------------------------------------------- panels and lists

bool Painter::BeginPanel(const Panel& panel) {
    if (!panel.shown) return false;
    const Rect r = Resolve(panel.rect);
    ImGui::SetNextWindowPos(V(r.min));
    ImGui::SetNextWindowSize(V(glm::max(r.size(), glm::vec2(1.0f))));
    {
        // The braces restore the usual style right after Begin, before the panel's contents are
        // drawn.
        WindowStyle ws;
        ImGui::Begin(WindowName("panel", &panel).c_str(), nullptr,
                     kBareWindow & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = style_.panelRounding * scale_;
    // The shadow reaches 8 units below the panel, where the window's own clipping would cut it
    // off.
    dl->PushClipRectFullScreen();
    dl->AddRectFilled(V(r.min + glm::vec2(0, 8 * scale_)), V(r.max + glm::vec2(0, 8 * scale_)),
                      Col({0, 0, 0, 0.30f}), rounding);
    dl->PopClipRect();
    dl->AddRectFilled(V(r.min), V(r.max), Col(panel.colour.a > 0 ? panel.colour : style_.panel),
                      rounding);
    if (panel.outline)
        dl->AddRect(V(r.min), V(r.max), Col(style_.panelOutline), rounding, 0,
                    std::max(1.0f, 2 * scale_));
    stack_.push_back({r, true});
    return true;
}

void Painter::EndPanel() {
    // The bottom entry is the canvas, which only End may remove.
    if (stack_.size() <= 1) return;  // an EndPanel without its BeginPanel
    stack_.pop_back();
    ImGui::End();
}

bool Painter::BeginScrollArea(const void* id, const Rect& r, float contentHeight) {
    // Inside a panel or list the area becomes a child window that scrolls within it; at the top
    // level it is a window of its own.
    const bool inWindow = !stack_.empty() && stack_.back().ownWindow;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBackground |
                                   (contentHeight <= r.size().y ? ImGuiWindowFlags_NoScrollbar : 0);
    WindowStyle ws;
    if (inWindow) {
        ImGui::SetCursorScreenPos(V(r.min));
        ImGui::BeginChild(WindowName("list", id).c_str(), V(r.size()), false, flags);
    } else {
        ImGui::SetNextWindowPos(V(r.min));
        ImGui::SetNextWindowSize(V(glm::max(r.size(), glm::vec2(1.0f))));
        ImGui::Begin(
            WindowName("list", id).c_str(), nullptr,
            (kBareWindow & ~(ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) |
                flags);
    }
    stack_.push_back({r, true});
    // Claim the content height now, so the scroll range is known while the rows draw.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy({1.0f, std::max(contentHeight, 1.0f)});
    // Dummy moved the cursor below the claimed height. DrawList places its rows from this restored
    // position, which already includes the scroll offset.
    ImGui::SetCursorScreenPos(origin);
    // Remembers which kind of window to close, since the container stack does not tell them apart;
    // the last area opened is the first closed.
    scrollInWindow_.push_back(inWindow);
    return true;
}

void Painter::EndScrollArea() {
    stack_.pop_back();
    const bool inWindow = scrollInWindow_.back();
    scrollInWindow_.pop_back();
    if (inWindow)
        ImGui::EndChild();
    else
        ImGui::End();
}

Text Painter::Fitted(Text t, glm::vec2 box) const {
    const float pixels = t.fontSize * scale_;
    const ImVec2 size = Font(pixels, t.bold)->CalcTextSizeA(pixels, FLT_MAX, 0.0f, t.text.c_str());
    const float fit =
        std::min(box.x * scale_ / std::max(size.x, 1.0f), box.y * scale_ / std::max(size.y, 1.0f));
    // Only shrinks: text 300 pixels wide in a box of 200 units at scale 1 gives 2/3, so a font
    // size of 30 becomes 20.
    if (fit < 1.0f) t.fontSize *= fit;
    t.wrap = false;
    return t;
}

}  // namespace quarrow::ui
