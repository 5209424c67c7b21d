#pragma once
// The player's animation states as procedural clips of the blocky body: walking and idle for each
// way of holding a weapon (pistol, rifle, LMG, rocket launcher, knife and thrown or placed
// items), the knife attack, and the death, whose end event ("Die") ends the death sequence.
//
// Parts posed: "head", "torso", "armL", "armR", "legL", "legR", and "weapon" (the weapon
// models under the weapon holder: recoil-free bob and sway, so guns stay in the hands).
#include "platform/core/Animator.h"

namespace quarrow {

struct PlayerClipTimings {
    float walkCycle = 0.7f;           // seconds per two steps at full speed
    float idleCycle = 2.4f;           // seconds per breath
    float knifeAttackLength = 0.45f;  // the whole slash
    float deathLength = 1.4f;         // the fall; "Die" fires at the end
};

// The event the death clip fires at its end.
constexpr const char* kDeathEndEvent = "Die";

// Adds every clip; the animator starts in "IdlePistol".
void AddPlayerClips(Animator& animator, const PlayerClipTimings& timings);

}  // namespace quarrow
