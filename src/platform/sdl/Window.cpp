/*
 * Opens the game's SDL window with its OpenGL context and carries display settings in and out of
 * it. The stored values are read into a config, Open builds the window from that, the setters
 * change it while it runs, and Remember writes the size and fullscreen state back. A Window owns
 * its share of the video subsystem, the SDL window and the context, and its destructor releases
 * them, also when Open gives up half way.
 */
#include "platform/sdl/Window.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {

WindowConfig WindowConfig::Load(const SettingsStore& store) {
    WindowConfig c;
    const glm::ivec2 stored{store.GetInt("windowWidth", c.size.x),
                            store.GetInt("windowHeight", c.size.y)};
    // Both sides must be in range or the pair is dropped as a whole: a stored 300x720 fails on its
    // width and opens at 1280x720. A missing key already reads as the default for its side.
    if (glm::all(glm::greaterThanEqual(stored, kMinSize)) &&
        glm::all(glm::lessThanEqual(stored, kMaxSize)))
        c.size = stored;
    else
        Log::Warningf("Stored window size {}x{} is out of range; opening at {}x{}", stored.x,
                      stored.y, c.size.x, c.size.y);
    c.fullscreen = store.GetInt("fullscreen", 0) != 0;
    c.vsync = store.GetInt("vsync", 1) != 0;
    return c;
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = fmt::format("cannot open a window (no display?): {}", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when the window and context are created, so they must be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // From here on an early return destroys w, whose destructor quits the subsystem and frees
    // whatever exists so far. The failed start above returns before there is a Window, so it is
    // not matched by a quit.
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.size.x, config.size.y, flags);
    if (!w->window_) {
        if (error) *error = fmt::format("cannot create an OpenGL window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, WindowConfig::kMinSize.x, WindowConfig::kMinSize.y);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        if (error)
            *error = fmt::format("this system has no OpenGL 3.3 core profile: {}", SDL_GetError());
        return nullptr;
    }
    // This needs a current context, which the successful creation above has provided. The version
    // is ten times the major number plus the minor, so 33 means 3.3.
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = fmt::format("this system has OpenGL {}.{}; Quarrow needs 3.3",
                                 epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    return w;
}

Window::~Window() {
    // The context is deleted before the window it was created for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

bool Window::fullscreen() const {
    // The desktop fullscreen flag includes this bit, so the test also recognises the mode Open and
    // SetFullscreen use.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warningf("Cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
}

void Window::SetSize(glm::ivec2 size) {
    size = glm::clamp(size, WindowConfig::kMinSize, WindowConfig::kMaxSize);
    SDL_SetWindowSize(window_, size.x, size.y);
    if (!fullscreen())
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::SetVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0)
        Log::Warningf("Cannot switch vsync {}: {}", on ? "on" : "off", SDL_GetError());
}

void Window::Remember(SettingsStore& store) const {
    const bool full = fullscreen();
    // Comparing first saves a store write when nothing changed. The sizes fall back to 0, which no
    // real window has, so a first windowed run stores them.
    if (store.GetInt("fullscreen", 0) != int(full)) store.SetInt("fullscreen", full ? 1 : 0);
    if (full) return;  // the windowed size is the one to come back to
    const glm::ivec2 s = size();
    if (store.GetInt("windowWidth", 0) != s.x) store.SetInt("windowWidth", s.x);
    if (store.GetInt("windowHeight", 0) != s.y) store.SetInt("windowHeight", s.y);
}

}  // namespace quarrow
