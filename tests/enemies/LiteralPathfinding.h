/*
 * Fills a grid with the distance to a player, the neighbour to step to and the heading toward it.
 * Frame decides which players need a new search and wipes old results, then UpdateMap spreads
 * outward from the player's cell, with Orthogonal and Diagonal filtering neighbours and Relax
 * recording improvements. The searches share one cell table, so a player takes over only cells it
 * reaches by a shorter path.
 */
#pragma once
// The flow-field search written plainly: an ordered map from distance to a first-in-first-out
// queue, a fresh closed table per search, stale queue entries processed again. The game's
// version must produce exactly this field; tests compare the two and the benchmark races them.
#include <climits>
#include <cmath>
#include <map>
#include <queue>
#include <span>
#include <vector>

#include "enemies/PathfindingGrid.h"

namespace quarrow::test {

class LiteralPathfinding {
public:
    using GridPoint = PathfindingTypes::GridPoint;
    using Cell = PathfindingTypes::Cell;

    LiteralPathfinding(int rows, int cols)
        : obstacle(rows, std::vector<int>(cols, 0)),
          cells(rows, std::vector<Cell>(cols)),
          rows_(rows),
          cols_(cols) {}

    std::vector<std::vector<int>> obstacle;  // [z][x]
    std::vector<std::vector<Cell>> cells;    // [z][x]
    int previousAlivePlayers = 0;
    std::vector<GridPoint> playerPos;

    bool IsValid(GridPoint p) const { return p.x >= 0 && p.x < cols_ && p.z >= 0 && p.z < rows_; }

    void Frame(std::span<const GridPoint> players) {
        const int n = int(players.size());
        if (n == 0) return;
        for (int i = 0; i < n; ++i) {
            // This position equals no cell inside the grid, so a new index counts as moved until
            // its first search.
            if (int(playerPos.size()) < i + 1) playerPos.push_back(GridPoint(INT_MAX, INT_MAX));
            const GridPoint c = players[i];
            const bool rebuild = !(c == playerPos[i]) || previousAlivePlayers != n;
            if (!rebuild) continue;
            if (!IsValid(c)) continue;  // outside the grid: no search
            for (auto& row : cells)
                for (Cell& cell : row)
                    if (cell.closestPlayer == i || previousAlivePlayers != n) {
                        cell.distance = PathfindingTypes::kUnreached;
                        cell.parent = GridPoint(-1, -1);
                    }
            // Storing the count inside the loop lets only the first player searched after a change
            // wipe the whole table. Going from two to three players with the first two standing
            // still, index 0 wipes and searches, index 1 is skipped and index 2 is searched as
            // new.
            previousAlivePlayers = n;
            playerPos[i] = c;
            UpdateMap(c, i);
        }
    }

    void UpdateMap(GridPoint src, int player) {
        std::vector<std::vector<bool>> closed(rows_, std::vector<bool>(cols_, false));
        Cell& s = cells[src.z][src.x];
        // The source must be inside the grid but may be an obstacle, since only neighbours are
        // tested for walls. Its direction keeps the old value.
        s.distance = 0;
        s.parent = src;
        s.closestPlayer = player;
        std::map<float, std::queue<GridPoint>> open;
        open[0.0f].push(src);
        while (!open.empty()) {
            const float d = open.begin()->first;
            std::queue<GridPoint>& q = open.begin()->second;
            const GridPoint cur = q.front();
            q.pop();
            // Empty buckets must go, or the next front() would read an empty queue. q is dangling
            // after the erase, while d and cur are copies.
            if (q.empty()) open.erase(open.begin());
            closed[cur.z][cur.x] = true;
            const int x = cur.x, z = cur.z;
            // The order of these eight calls settles ties, so it is part of the result. Headings
            // point from the neighbour back to cur: the cell at x - 1 gets 90, toward +x.
            Orthogonal(open, closed, cur, GridPoint(x - 1, z), d, 90.0f, player);
            Orthogonal(open, closed, cur, GridPoint(x, z + 1), d, 180.0f, player);
            Orthogonal(open, closed, cur, GridPoint(x + 1, z), d, -90.0f, player);
            Orthogonal(open, closed, cur, GridPoint(x, z - 1), d, 0.0f, player);
            Diagonal(open, closed, cur, GridPoint(x - 1, z - 1), d, 45.0f, player);
            Diagonal(open, closed, cur, GridPoint(x - 1, z + 1), d, 135.0f, player);
            Diagonal(open, closed, cur, GridPoint(x + 1, z + 1), d, 225.0f, player);
            Diagonal(open, closed, cur, GridPoint(x + 1, z - 1), d, 315.0f, player);
        }
    }

private:
    using Open = std::map<float, std::queue<GridPoint>>;
    using Closed = std::vector<std::vector<bool>>;

    void Orthogonal(Open& open, const Closed& closed, GridPoint cur, GridPoint next, float d,
                    float heading, int player) {
        if (!IsValid(next) || closed[next.z][next.x] || obstacle[next.z][next.x] != 0) return;
        Relax(open, cur, next, d + 1.0f, heading, player);
    }
    void Diagonal(Open& open, const Closed& closed, GridPoint cur, GridPoint next, float d,
                  float heading, int player) {
        if (!IsValid(next) || closed[next.z][next.x] || obstacle[next.z][next.x] != 0) return;
        // Both cells beside the diagonal must be free. With (51, 50) blocked, (50, 50) cannot step
        // to (51, 51), which is reached through (50, 51) at distance 2 instead of 1.414.
        if (obstacle[cur.z][next.x] != 0 || obstacle[next.z][cur.x] != 0) return;
        Relax(open, cur, next, d + 1.414f, heading, player);
    }
    void Relax(Open& open, GridPoint cur, GridPoint next, float nd, float heading, int player) {
        Cell& c = cells[next.z][next.x];
        // An equal distance changes nothing, so the first to arrive keeps the cell: with players
        // at x 40 and 60 in an open row, x 50 stays with index 0.
        if (!(c.distance > nd)) return;
        open[nd].push(next);
        c.distance = nd;
        c.parent = cur;
        c.direction = heading;
        c.closestPlayer = player;
    }

    int rows_, cols_;
};

}  // namespace quarrow::test
