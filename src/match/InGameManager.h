#pragma once
// The match manager of the game scene. Its object carries the tag "InGameManager" and also holds
// LevelMaker and EnemyPathfinding, which other components find through that tag.
//
// Only the player lists live here so far; the rest of the match manager (start delay, end of the
// game, level changes, item placement, spectators) comes later and extends this component.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace quarrow {

class InGameManager : public Component {
public:
    // Running state, per match.
    std::vector<ObjectRef> players;       // every player object added, in order, no duplicates
    std::vector<ObjectRef> alivePlayers;  // the players that are not dead, in order of (re)addition
};

}  // namespace quarrow
