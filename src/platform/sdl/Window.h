#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy), resizable, with
// a fullscreen toggle. Its size and fullscreen state are remembered in the settings store
// ("windowWidth", "windowHeight", "fullscreen"); "vsync" (1 by default) syncs to the display.
#include <SDL.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace quarrow {

class SettingsStore;

struct WindowConfig {
    glm::ivec2 size{1280, 720};
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Quarrow";

    static constexpr glm::ivec2 kMinSize{320, 240};
    static constexpr glm::ivec2 kMaxSize{16384, 16384};

    // The remembered window; a stored value out of range is refused with a warning.
    static WindowConfig Load(const SettingsStore& store);
};

class Window {
public:
    // Null with the reason when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    SDL_GLContext context() const { return context_; }
    glm::ivec2 size() const;          // in window points (what the interface lays out in)
    glm::ivec2 drawableSize() const;  // in pixels (what the renderer draws)
    bool fullscreen() const;
    void SetFullscreen(bool on);
    // The windowed size (kept for later while fullscreen), clamped to the allowed range.
    void SetSize(glm::ivec2 size);
    void SetVsync(bool on);
    void Swap() { SDL_GL_SwapWindow(window_); }

    // Stores the size (when windowed) and fullscreen state.
    void Remember(SettingsStore& store) const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace quarrow
