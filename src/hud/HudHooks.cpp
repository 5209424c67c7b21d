/*
 * Finds the engine's HudHooks, or creates one with empty hooks on first use.
 */
#include "hud/HudHooks.h"

#include <memory>

#include "platform/core/Engine.h"

namespace quarrow {

HudHooks& HudHooks::Of(Engine& engine) {
    if (HudHooks* h = engine.Get<HudHooks>()) return *h;
    return engine.Provide(std::make_unique<HudHooks>());
}

}  // namespace quarrow
