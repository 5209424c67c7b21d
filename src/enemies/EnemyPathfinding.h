#pragma once
// The flow field of the game scene, on the object tagged "InGameManager". Every peer computes
// its own from the player positions it sees; enemies look up the cell they stand in and turn to
// its heading. Not networked.
#include <vector>

#include "enemies/PathfindingGrid.h"
#include "match/LevelObstacles.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class InGameManager;

class EnemyPathfinding : public Component, public PathfindingGrid, public LevelObstacles {
public:
    // Scene data: the object that carries the level maker (this object when left unset).
    ObjectRef InGameManager;
    // Found on creation: the source of alivePlayers.
    ComponentRef<quarrow::InGameManager> inGameManagerScript;

    // On creation: finds the match manager and copies the level maker's grid size and corner
    // (components added by hand: add and configure the LevelMaker first).
    void Awake() override;
    // Rebuilds the parts of the field whose player changed cell.
    void Update() override;

    int GridCornerX() const override { return topLeftX; }
    int GridCornerZ() const override { return topLeftZ; }
    void ClearObstacles() override {
        clearObstacleMap();
        ObstaclesChanged();
    }

private:
    std::vector<GridPoint> cells_;  // scratch: this frame's player cells
};

}  // namespace quarrow
