/*
 * Returns the registry held by the engine, creating it there on the first request.
 */
#include "platform/ui/TextureRegistry.h"

#include "platform/core/Engine.h"

namespace quarrow::ui {

TextureRegistry& TextureRegistry::Of(Engine& engine) {
    if (TextureRegistry* t = engine.Get<TextureRegistry>()) return *t;
    return engine.Provide(std::make_unique<TextureRegistry>());
}

}  // namespace quarrow::ui
