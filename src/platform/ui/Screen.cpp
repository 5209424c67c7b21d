/*
 * Finds the engine's Screen service, or registers a new one when absent.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Engine.h"

namespace quarrow::ui {

Screen& Screen::Of(Engine& engine) {
    if (Screen* s = engine.Get<Screen>()) return *s;
    return engine.Provide(std::make_unique<Screen>());
}

}  // namespace quarrow::ui
