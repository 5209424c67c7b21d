#pragma once
// What the settings screen can change on the window while the game runs: fullscreen, the
// windowed size and vertical sync. The window fills the functions in when it opens; headless
// they stay empty and a change is only stored. An Engine service.
#include <glm/glm.hpp>

#include <functional>
#include <memory>

#include "platform/core/Engine.h"

namespace quarrow::ui {

struct DisplayControl {
    std::function<void(bool on)> setFullscreen;
    std::function<void(glm::ivec2 size)> setWindowSize;  // window points, when windowed
    std::function<void(bool on)> setVsync;
    std::function<bool()> isFullscreen;  // F11 switches it too

    static DisplayControl& Of(Engine& engine) {
        if (DisplayControl* d = engine.Get<DisplayControl>()) return *d;
        return engine.Provide(std::make_unique<DisplayControl>());
    }
};

}  // namespace quarrow::ui
