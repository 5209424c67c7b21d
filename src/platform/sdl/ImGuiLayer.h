#pragma once
// Dear ImGui on the window: its SDL2 backend, the game's OpenGL drawing of its lists, the game's
// fonts (DejaVu Sans and Sans Bold at several sizes; ImGui's built-in font, with a warning, when
// they are missing) and the game's style at the current UI scale.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/ImGuiRenderer.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Style.h"

namespace quarrow {

class ImGuiLayer {
public:
    // The fonts' folder: $QUARROW_FONT_DIR, else the system's DejaVu folder.
    static std::filesystem::path FontDir();

    static std::unique_ptr<ImGuiLayer> Create(SDL_Window* window, SDL_GLContext context,
                                              std::string* error);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    void ProcessEvent(const SDL_Event& e);
    // uiScale: restyles when it changed.
    void NewFrame(float uiScale);
    // Ends the frame's windows into draw lists (no OpenGL): they stay until the next NewFrame.
    void EndFrame();
    // Draws the lists EndFrame made.
    void Draw();

    bool wantsMouse() const;
    bool wantsText() const;
    const ui::Fonts& fonts() const { return fonts_; }
    const ui::Style& style() const { return style_; }

private:
    ImGuiLayer() = default;
    void LoadFonts();

    ui::Fonts fonts_;
    ui::Style style_;
    float styledScale_ = -1.0f;
    bool sdlBackend_ = false;
    std::unique_ptr<ImGuiRenderer> gl_;
};

}  // namespace quarrow
