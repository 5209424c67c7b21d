/*
 * Applies a time of day by turning both lights off, lighting the matching one and giving the scene
 * its ambient colour and sun. SetLighting stores time before FollowTime calls the listeners, so a
 * listener that reads it sees the new value. A number from an event reaches SetLighting only after
 * TimeOfDayFromInt accepts it.
 */
#include "match/Lighting.h"

#include "platform/core/Log.h"
#include "platform/model/Light.h"
#include "platform/model/SceneLighting.h"

namespace quarrow {

void Lighting::SwitchLight(ObjectRef& light, bool on, const glm::vec4* colour) {
    GameObject* o = light.get();
    Light* l = o ? o->GetComponent<Light>() : nullptr;
    // An unset reference or an object without a Light is skipped, so a scene may lack either
    // light.
    if (!l) return;
    l->SetOn(on);
    if (colour) l->colour = glm::vec3(*colour);
}

void Lighting::LightsOff() {
    SwitchLight(dayLight, false, nullptr);
    SwitchLight(nightLight, false, nullptr);
}

void Lighting::SetLighting(TimeOfDay lighting) {
    time = lighting;
    LightsOff();
    SceneLighting& scene = SceneLighting::Of(engine());
    if (lighting == TimeOfDay::Night) {
        SwitchLight(nightLight, true, &directionalNightColor);
        scene.ambientColour = ambientNightColor;
        scene.sun = nightLight;
    } else {
        SwitchLight(dayLight, true, &directionalDayColor);
        scene.ambientColour = ambientDayColor;
        scene.sun = dayLight;
    }
    FollowTime();
}

void Lighting::OnEvent(const SetLightingLate& e) {
    if (const std::optional<TimeOfDay> t = TimeOfDayFromInt(e.Lighting)) {
        SetLighting(*t);
        return;
    }
    // time keeps the last known one, and with it the players' own lights.
    LightsOff();
    Log::Info("unknown time of day (for lighting)");
}

void Lighting::FollowTime() {
    for (TimeOfDayListener* l : engine().FindComponents<TimeOfDayListener>(true)) l->SetLights();
}

}  // namespace quarrow
