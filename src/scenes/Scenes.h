#pragma once
// The game's scenes: index 0 "Menu" and index 1 "GameScene".
#include <string>
#include <vector>

namespace quarrow {

class Engine;

constexpr int kMenuScene = 0;
constexpr int kGameScene = 1;

// Registers both scenes and every template on the engine.
void RegisterScenes(Engine& engine);

// The map names by map index: "Random" (the random map), then the fixed maps.
std::vector<std::string> MapNames(Engine& engine);

// Gives every statistics key its stored value or default and recomputes the aggregate kill
// counts: at start-up (the game may start without the menu) and at every menu load.
void InitialiseStatistics(Engine& engine);

}  // namespace quarrow
