#pragma once
// The bot's reading of the level grid (the pathfinding grid's obstacle map and flow field):
// free cells, straight lines that clear the walls, step counts spreading from cells, and paths
// along the flow field. World positions are (X, Z).
#include <glm/glm.hpp>

#include <vector>

#include "enemies/PathfindingGrid.h"

namespace quarrow {

class BotGrid {
public:
    using Cell = PathfindingTypes::GridPoint;
    static constexpr int kFar = 1 << 20;  // steps to a cell not reached

    explicit BotGrid(const PathfindingGrid& grid) : g_(grid) {}

    Cell CellOf(glm::vec2 p) const { return g_.GameToGrid(p.x, p.y); }
    glm::vec2 Centre(Cell c) const {
        return {float(g_.topLeftX + c.x) + 0.5f, float(g_.topLeftZ + c.z) + 0.5f};
    }
    bool Free(Cell c) const { return g_.IsValid(c) && g_.obstacleMap(c.z, c.x) == 0; }
    int Index(Cell c) const { return c.z * g_.gridCols + c.x; }
    int cells() const { return g_.gridRows * g_.gridCols; }

    // The segment a-b stays clearance away from every blocked cell (clearance 0: a sight line).
    bool ClearLine(glm::vec2 a, glm::vec2 b, float clearance) const;
    // Steps (8 ways, no corner cutting) from the nearest source to every cell, up to maxSteps.
    std::vector<int> StepsFrom(const std::vector<Cell>& sources, int maxSteps) const;
    // Cells reachable from start in at most depth steps that are nearer to start than to any
    // zombie (zombieSteps: StepsFrom the zombies' cells), counting start itself.
    int Territory(Cell start, int firstStep, const std::vector<int>& zombieSteps, int depth) const;
    // The flow field's way from the player (its source) to target, first step first; empty when
    // the field does not reach target.
    std::vector<Cell> PathFromPlayer(Cell target) const;
    // The flow field's distance from the player to target (PathfindingTypes::kUnreached when not
    // reached).
    float FieldDistance(Cell target) const;
    // The nearest free cell to p within radius cells (p's own when free).
    bool NearestFree(glm::vec2 p, int radius, Cell& out) const;

    const PathfindingGrid& grid() const { return g_; }

private:
    const PathfindingGrid& g_;
};

}  // namespace quarrow
