#pragma once
// The player object template ("Player", catalogue id 3) and the game scene's player-side objects,
// from data/player.toml and data/costumes.toml.
//
// The player: the blocky body wearing one of the nineteen costumes (every costume's six parts
// are built, one set shown), the animation clips, a weapon holder (rays start there; weapon
// models go under it), the aim line, a flashlight and an overhead light for the night, the
// respawn shield, a capsule collider and a rigid body; PlayerMovement, PlayerHealth,
// PlayerCharacter, PlayerRef, PlayerScore and PlayerSliders; then whatever other folders add
// (the weapons component). Until a component implementing PlayerWeapons is added, StarterWeapons
// stands in.
#include <functional>
#include <string>
#include <vector>

namespace quarrow {

class Engine;
class GameObject;

// Loads both data files, registers "Player" and one showroom model per costume (the blood pool a
// dying player leaves is the enemies' "BloodPool"). A bad data file throws DataError (start-up
// stops).
void RegisterPlayerTemplate(Engine& engine);

// A builder run on every new player after the player's own components: how the weapons
// component (and anything else on the player) joins the template. Call after
// RegisterPlayerTemplate.
void AddToPlayerTemplate(Engine& engine, std::function<void(GameObject& player)> part);

// Game scene: CameraScript on the main camera (build the camera first), GameManager with the
// pause menu and its bindings panel, InterfaceSpecs. Needs RegisterPlayerTemplate first.
void BuildPlayerSceneObjects(Engine& engine);

// The costume names in the catalogue's order (the order of data/costumes.toml).
std::vector<std::string> CostumeCatalogueNames(Engine& engine);

}  // namespace quarrow
