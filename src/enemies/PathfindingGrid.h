#pragma once
// The flow field over the level's grid of one-unit cells: for every cell the path distance to
// the nearest alive player, the neighbouring cell to step to, the heading that takes that step
// and which player the cell leads to. Whenever an alive player enters another cell (or the number
// of alive players changes) that player's part is cleared and searched again from the player's
// cell, spreading only where it improves the field. No search touches more of the grid than it
// wipes and reaches: the cells to wipe are listed as they are written, and only a search that
// wipes or reaches half the grid anyway makes passes over whole tables. Plain data and search, so
// tests and benchmarks run it without a scene; EnemyPathfinding is the component around it.
#include <cassert>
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
// Dijkstra pops keys in ascending order, so the points queued after an orthogonal step (popped
// key + 1) arrive in ascending key order, and so do those queued after a diagonal step (+ 1.414):
// each kind waits in a first-in-first-out lane of its own, and the next point is the lane head
// with the smaller key, or with the earlier insertion when the keys are equal. That is the order
// of an ordered map of first-in-first-out queues, at a constant cost per point. (The flow-field
// search runs the same two lanes in its own locals, with smaller points.)
class MyPriorityQueue {
public:
    using GridPoint = PathfindingTypes::GridPoint;
    static constexpr int kLanes = 2;
    // lane: 0 or 1; each lane's keys must not decrease.
    void insert(float key, GridPoint gp, int lane);
    float firstKey() const {
        const int lane = Next();
        return lanes_[lane][head_[lane]].key;
    }
    // Removes the oldest point of the smallest key; key must be firstKey().
    GridPoint popOne(float key);
    // firstKey and popOne in one step.
    GridPoint PopFirst(float& key);
    bool Empty() const { return head_[0] == lanes_[0].size() && head_[1] == lanes_[1].size(); }
    // Empties the list, keeping room for capacity points per lane.
    void Clear(std::size_t capacity = 0);

    struct Entry {
        float key;
        std::uint32_t order;  // insertion number
        GridPoint point;
    };

private:
    int Next() const;
    std::vector<Entry> lanes_[kLanes];
    std::size_t head_[kLanes] = {0, 0};
    std::uint32_t inserted_ = 0;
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
    Grid<int> obstacleMap;  // 0 free, anything else blocks
    // The flow field, written by the searches only (they keep its cells listed and its distances
    // in distance_ as well).
    Grid<Cell> cellDetails;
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
    // The cell a search for a player standing at (x, z) starts from: the player's own, or when
    // that one is blocked (a crowd can squeeze a player into a wall) the free neighbour whose
    // middle is nearest the player, so that the field leads where the player can be reached.
    // Outside the grid, or with no free neighbour, the player's own.
    GridPoint SearchCellOf(float x, float z) const;
    void clearObstacleMap() { obstacleMap.Fill(0); }

    // The obstacles have changed (a level built or cleared): the next UpdatePlayers searches
    // again from every player, who may not change cell for a long while. Till then the field
    // led enemies into the new walls.
    void ObstaclesChanged() {
        previousAlivePlayers = 0;
        playerPos.clear();
    }
    // The per-frame rule, given the cell of each alive player in alivePlayers order. A cell
    // outside the grid starts no search: that player's part of the field stays as it was.
    void UpdatePlayers(std::span<const GridPoint> playerCells);
    // Searches outward from src (a valid cell) for the player with alivePlayers index player.
    void UpdateMap(GridPoint src, int player);

private:
    enum class Clear { Nothing, Player, Everything };
    // Clears the player's part of the field (or all of it) and runs the search.
    void Search(GridPoint src, int player, Clear clear);
    // Writes one cell of the field for the player's search and lists it as that player's.
    void Write(int ci, const Cell& cell);
    // Wipes (distance and parent) the listed cells the player's search wrote last, or all
    // listed cells: only cells a search wrote can hold anything to wipe.
    void ClearPlayer(int player);
    void ClearAll(bool markOnly);
    void Compact(int player);

    // Per cell, the player in whose list it stands (-1: none, nothing to wipe); per player, the
    // cells its searches wrote since its part was last wiped. A clearing so costs the cells it
    // wipes, not the whole grid.
    std::vector<int> listedFor_;
    std::vector<std::vector<int>> written_;
    // Each cell's distance again, packed: what the search reads most, in a fifth of the memory.
    std::vector<float> distance_;
    // Per cell, the neighbour step (table order) by which the running search last improved it;
    // kWiped for a cell ClearAll left for Settle to wipe, otherwise kNotVia.
    static constexpr std::uint8_t kNotVia = 0xff, kWiped = 0xfe;
    std::vector<std::uint8_t> via_;
    // Per cell, 1 on the grid's edge, where a search must test which neighbours exist.
    std::vector<std::uint8_t> edge_;
    // A point of the search's open list.
    struct OpenPoint {
        float key;
        int cell;  // z * gridCols + x
    };
    // The open list's two lanes, orthogonal steps and diagonal ones; kept between searches.
    std::vector<OpenPoint> lanes_[2];

    std::size_t Listed() const;
    void Spread(OpenPoint* const lanes[2], std::size_t tails[2]);
    struct Settler;
    Settler StartSettling(int player, std::size_t room);
    void SettleInMemoryOrder(int player);
    void SettleListed(int player, const OpenPoint* const lanes[2], const std::size_t tails[2]);
};

// ---------------------------------------------------------------- open list, inline: the
// search calls these for every point.

inline void MyPriorityQueue::insert(float key, GridPoint gp, int lane) {
    assert(lane >= 0 && lane < kLanes);
    assert(lanes_[lane].size() == head_[lane] || lanes_[lane].back().key <= key);
    lanes_[lane].push_back({key, inserted_++, gp});
}

inline int MyPriorityQueue::Next() const {
    const bool has0 = head_[0] < lanes_[0].size(), has1 = head_[1] < lanes_[1].size();
    if (!has1) return 0;
    if (!has0) return 1;
    const Entry& a = lanes_[0][head_[0]];
    const Entry& b = lanes_[1][head_[1]];
    return (a.key < b.key || (a.key == b.key && a.order < b.order)) ? 0 : 1;
}

inline MyPriorityQueue::GridPoint MyPriorityQueue::PopFirst(float& key) {
    const int lane = Next();
    const Entry& e = lanes_[lane][head_[lane]++];
    key = e.key;
    return e.point;
}

inline MyPriorityQueue::GridPoint MyPriorityQueue::popOne(float key) {
    assert(!Empty() && key == firstKey());
    (void)key;
    const int lane = Next();
    return lanes_[lane][head_[lane]++].point;
}

}  // namespace quarrow
