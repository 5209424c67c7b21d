#pragma once
// The lobby's settings, carried from the lobby into the game scene: the only object that crosses
// the change of scene. A peer in the game scene without one is a spectator. Lives until the
// player goes back to the menu.
#include <map>
#include <string>
#include <vector>

#include "match/Difficulty.h"
#include "match/TimeOfDay.h"
#include "platform/core/Component.h"

namespace quarrow {

class Engine;

class IntersceneGlobal : public Component {
public:
    int map = 0;         // 0 the random map, 1 and up the fixed maps
    int numPlayers = 1;  // players in the lobby, host included
    Difficulty difficulty = Difficulty::Normal;
    TimeOfDay time = TimeOfDay::Day;
    std::map<std::string, int> costumes;  // username -> costume index
    std::vector<std::string> costumeNames;

    // Creates the object (kept across scene loads), as the lobby does when the host launches.
    static IntersceneGlobal& Create(Engine& engine);
    static IntersceneGlobal* Find(Engine& engine);
};

}  // namespace quarrow
