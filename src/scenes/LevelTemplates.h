#pragma once
// The level's object templates (walls, spawners, stores, obstacles, the flow-field arrow) and
// the game scene's level objects (the "InGameManager" object with the level maker and the
// pathfinding grid, the random map's parent and the twelve fixed maps), from data/level.toml
// and data/maps/.
#include <memory>

#include "match/FixedMaps.h"
#include "match/LevelConfig.h"

namespace quarrow {

class Engine;
class GameObject;

// The level data of this process, loaded once by RegisterLevelTemplates (an Engine service).
struct LevelAssets {
    std::shared_ptr<const LevelConfig> config;  // shared with the registered templates
    std::vector<FixedMap> maps;                 // map index i + 1
};

// Loads data/level.toml and every fixed map, then registers "Wall", "Spawner", one template per
// store kind, the obstacles and "FlowArrow". A bad data file throws DataError (start-up stops).
void RegisterLevelTemplates(Engine& engine);

// Game scene: creates the object tagged "InGameManager" (InGameManager, LevelMaker,
// EnemyPathfinding, and createArrows when the flow-field switch is on) and premadeLevels: the
// random map's object "Random" with the level maker's objectDump, then one inactive object per
// fixed map named after it. Needs RegisterLevelTemplates first.
GameObject& CreateLevelObjects(Engine& engine);

}  // namespace quarrow
