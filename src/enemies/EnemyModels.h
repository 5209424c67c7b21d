#pragma once
// The looks of the enemies and their drops: blocky zombies with their procedural clips ("Walk",
// "ZombieAttack", "Hit" and "ZombieDeath", whose end raises the event "Die"), the eight power-up
// placeholders and the blood pool. Pure data on components, so headless builds make the same
// objects.
#include <glm/glm.hpp>

#include <string_view>

#include "enemies/EnemyConfig.h"

namespace quarrow {

class Animator;
class BlockyModel;

inline constexpr std::string_view kWalkClip = "Walk";
inline constexpr std::string_view kDieEvent = "Die";

// A zombie facing +Z whose feet stand at local height feetY (the floor below its object).
void BuildZombieModel(BlockyModel& model, const ZombieLook& look, bool mega, float feetY);
// The four clips; the walk loops, attack and hit hand back to it, death holds its last pose.
// walkCycle: seconds per stride cycle. deathLength: seconds until the "Die" event.
void AddZombieClips(Animator& animator, const ZombieLook& look, float feetY, float walkCycle,
                    float deathLength);

// The placeholder of power-up kind i of kPowerupTemplates, centred on its object.
void BuildPowerupModel(BlockyModel& model, std::size_t kind, glm::vec4 colour);
// The glowing square under a power-up, at the floor (localFloorY below its object).
void BuildPowerupRing(BlockyModel& model, glm::vec4 colour, float side, float localFloorY);

}  // namespace quarrow
