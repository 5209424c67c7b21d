/*
 * Picks the directional light afresh on each call, so switching a light on or off counts from the
 * next call.
 */
#include "platform/model/SceneLighting.h"

#include "platform/model/Light.h"

namespace quarrow {

Light* SceneLighting::ActiveDirectional(Engine& engine) const {
    if (GameObject* s = sun.get())
        for (Light* l : s->GetComponents<Light>())
            if (l->type == LightType::Directional && l->isOn()) return l;
    // Also reached when sun is set but carries no directional light that is on.
    for (Light* l : engine.FindComponents<Light>())
        if (l->type == LightType::Directional && l->isOn()) return l;
    return nullptr;
}

SceneLighting& SceneLighting::Of(Engine& engine) {
    if (SceneLighting* s = engine.Get<SceneLighting>()) return *s;
    return engine.Provide(std::make_unique<SceneLighting>());
}

}  // namespace quarrow
