#pragma once
// A short shake of the follow camera when something blows up near it. Each kick adds "trauma"
// (0 to 1) that drains away in a fraction of a second; the offset grows with trauma squared, so a
// far grenade nudges and a near rocket jolts. Smooth sines, not the game's random generator: the
// camera must never change what a seeded game or a replay does.
//
// The "cameraShake" setting (1 by default) turns it off.
#include <glm/glm.hpp>

namespace quarrow {

class CameraKick {
public:
    static constexpr const char* kSettingKey = "cameraShake";

    float maxOffset = 0.8f;  // units, at full trauma
    float drainPerSecond = 2.2f;
    float frequency = 22.0f;  // Hz of the fastest wobble
    float reach = 16.0f;      // units from the camera's target beyond which a kick is not felt

    // An explosion of this strength (its radius in units) at this distance from the target.
    void Add(float strength, float distance);
    // The offset for this frame, after dt seconds.
    glm::vec3 Advance(float dt);
    float trauma() const { return trauma_; }

private:
    float trauma_ = 0.0f;
    float time_ = 0.0f;
};

}  // namespace quarrow
