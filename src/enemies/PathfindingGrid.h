#pragma once
// The flow field over the level's grid of one-unit cells: for every cell the path distance to
// the nearest alive player, the neighbouring cell to step to, the heading that takes that step
// and which player the cell leads to. Whenever an alive player enters another cell (or the number
// of alive players changes) that player's part is cleared and searched again from the player's
// cell, spreading only where it improves the field. Plain data and search, so tests and
// benchmarks run it without a scene; EnemyPathfinding is the component around it.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "match/LevelComponents.h"

namespace quarrow {

// The value types of the pathfinding grid (reached as EnemyPathfinding::GridPoint and so on).
struct PathfindingTypes {
    // A world position on the ground plane.
    struct GamePoint {
        float x;
        float z;
    };
    // A cell: x along world X, z along world Z.
    struct GridPoint {
        GridPoint() = default;
        GridPoint(int new_x, int new_z) : z(new_z), x(new_x) {}
        int z = 0;
        int x = 0;
        bool operator==(const GridPoint&) const = default;
    };
    static constexpr float kUnreached = std::numeric_limits<float>::max();  // 3.4028235e38
    // One entry of the flow field.
    struct Cell {
        float distance = kUnreached;  // cells to the player (orthogonal 1, diagonal 1.414)
        GridPoint parent{-1, -1};     // next cell towards the player; the player's own: itself
        float direction = 0.0f;       // yaw in degrees towards parent: 0 = +Z, 90 = +X, -90 = -X
        int closestPlayer = 1;        // alivePlayers index of the search that last wrote it
        bool operator==(const Cell&) const = default;
    };
};

// The search's open list: points by ascending float key, first in first out among equal keys.
// A binary heap of (key, insertion number) visits the points in exactly that order.
class MyPriorityQueue {
public:
    using GridPoint = PathfindingTypes::GridPoint;
    void insert(float key, GridPoint gp);
    float firstKey() const;
    // Removes the oldest point of the smallest key; key must be firstKey().
    GridPoint popOne(float key);
    bool Empty() const { return heap_.empty(); }
    void Clear();

private:
    // Keys are distances, never negative: their bit patterns sort as the floats do, so a key and
    // its insertion number make one 64-bit sort key.
    std::vector<std::uint64_t> heap_;
    std::vector<GridPoint> points_;  // by insertion number
};

class PathfindingGrid : public PathfindingTypes {
public:
    // Scene data: copied from the level maker when the tables are created.
    int gridRows = 0;  // cells along Z
    int gridCols = 0;  // cells along X
    int topLeftX = 0;  // world X of the grid's low-X edge
    int topLeftZ = 0;  // world Z of the grid's low-Z edge

    // Per game scene, rows along Z and columns along X: obstacleMap(z, x). The obstacle map is
    // wiped at level changes and refilled as the new level's objects start.
    Grid<int> obstacleMap;   // 0 free, anything else blocks
    Grid<Cell> cellDetails;  // the flow field
    // Running state of the rebuild rule, per game scene.
    int previousAlivePlayers = 0;      // alive players when the field was last rebuilt
    std::vector<GridPoint> playerPos;  // per alive-player index, the cell its search last ran from

    // (Re)creates both tables for a grid of rows x cols cells with the given low corner.
    void CreateTables(int rows, int cols, int cornerX, int cornerZ);

    // Floor toward minus infinity, then relative to the grid's corner; no range check (values
    // beyond the int range saturate).
    GridPoint GameToGrid(float x, float z) const;
    GridPoint GameToGrid(GamePoint p) const { return GameToGrid(p.x, p.z); }
    bool IsValid(GridPoint p) const {
        return p.x >= 0 && p.x < gridCols && p.z >= 0 && p.z < gridRows;
    }
    Cell GetCellDetails(GridPoint p) const { return cellDetails(p.z, p.x); }
    bool AddObstacle(GridPoint p, int type);
    void clearObstacleMap() { obstacleMap.Fill(0); }

    // The per-frame rule, given the cell of each alive player in alivePlayers order. A cell
    // outside the grid starts no search: that player's part of the field stays as it was.
    void UpdatePlayers(std::span<const GridPoint> playerCells);
    // Searches outward from src (a valid cell) for the player with alivePlayers index player.
    void UpdateMap(GridPoint src, int player);

private:
    void ClearForPlayer(int player, bool everything);
    void Check(GridPoint cur, int nx, int nz, float nd, float heading, int player);

    // Search scratch, kept between searches: a cell is closed when its stamp is the search's.
    std::vector<std::uint32_t> closedStamp_;
    std::uint32_t stamp_ = 0;
    MyPriorityQueue open_;
};

}  // namespace quarrow
