#pragma once
// Day and night: one of two directional lights is on, the ambient and light colours follow the
// time of day, and every player's own lights (flashlight, overhead light) are on at night only.
#include <glm/glm.hpp>

#include "match/TimeOfDay.h"
#include "netmodel/GlobalEventListener.h"
#include "platform/core/Engine.h"

namespace quarrow {

// A component whose lights follow the time of day (a player's identity component).
class TimeOfDayListener {
public:
    virtual ~TimeOfDayListener() = default;
    virtual void SetLights() = 0;
};

class Lighting : public GlobalEventListener {
public:
    // Scene data (data/match.toml, [Lighting]).
    ObjectRef dayLight;
    ObjectRef nightLight;
    glm::vec4 ambientDayColor{0.55f, 0.57f, 0.62f, 1.0f};
    glm::vec4 ambientNightColor{0.06f, 0.07f, 0.12f, 1.0f};
    glm::vec4 directionalDayColor{1.0f, 0.95f, 0.85f, 1.0f};
    glm::vec4 directionalNightColor{0.35f, 0.42f, 0.65f, 1.0f};

    // Running state: the time applied last, read by players and the game over.
    TimeOfDay time = TimeOfDay::Day;

    void SetLighting(TimeOfDay lighting);
    // The host's time of day as a number: one that is no time of day is logged and leaves both
    // lights off (time and the players' lights stay as they were).
    void OnEvent(const SetLightingLate& e) override;

private:
    void LightsOff();
    void FollowTime();
    void SwitchLight(ObjectRef& light, bool on, const glm::vec4* colour);
};

}  // namespace quarrow
