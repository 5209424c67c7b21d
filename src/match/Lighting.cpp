#include "match/Lighting.h"

#include "platform/core/Log.h"
#include "platform/model/Light.h"
#include "platform/model/SceneLighting.h"

namespace quarrow {

void Lighting::SwitchLight(ObjectRef& light, bool on, const glm::vec4* colour) {
    GameObject* o = light.get();
    Light* l = o ? o->GetComponent<Light>() : nullptr;
    if (!l) return;
    l->SetOn(on);
    if (colour) l->colour = glm::vec3(*colour);
}

void Lighting::SetLighting(int lighting) {
    time = lighting;
    SwitchLight(dayLight, false, nullptr);
    SwitchLight(nightLight, false, nullptr);
    SceneLighting& scene = SceneLighting::Of(engine());
    if (lighting == kNight) {
        SwitchLight(nightLight, true, &directionalNightColor);
        scene.ambientColour = ambientNightColor;
        scene.sun = nightLight;
    } else if (lighting == kDay) {
        SwitchLight(dayLight, true, &directionalDayColor);
        scene.ambientColour = ambientDayColor;
        scene.sun = dayLight;
    } else {
        Log::Info("unknown time of day (for lighting)");
    }
    for (TimeOfDayListener* l : engine().FindComponents<TimeOfDayListener>(true)) l->SetLights();
}

}  // namespace quarrow
