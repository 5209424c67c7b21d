#include "enemies/PathfindingGrid.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cmath>

namespace quarrow {

// ---------------------------------------------------------------- open list

void MyPriorityQueue::Clear(std::size_t capacity) {
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes_[lane].clear();
        lanes_[lane].reserve(capacity);
        head_[lane] = 0;
    }
    inserted_ = 0;
}

// ---------------------------------------------------------------- tables

void PathfindingGrid::CreateTables(int rows, int cols, int cornerX, int cornerZ) {
    gridRows = std::max(rows, 0);
    gridCols = std::max(cols, 0);
    topLeftX = cornerX;
    topLeftZ = cornerZ;
    obstacleMap = Grid<int>(gridRows, gridCols, 0);
    cellDetails = Grid<Cell>(gridRows, gridCols, Cell{});
}

namespace {
int SaturatingCell(float v, int corner) {
    const double rel = std::floor(double(v)) - double(corner);
    if (!(rel >= double(INT_MIN))) return INT_MIN;  // NaN lands here too
    if (rel > double(INT_MAX)) return INT_MAX;
    return int(rel);
}
}  // namespace

PathfindingGrid::GridPoint PathfindingGrid::GameToGrid(float x, float z) const {
    return GridPoint(SaturatingCell(x, topLeftX), SaturatingCell(z, topLeftZ));
}

bool PathfindingGrid::AddObstacle(GridPoint p, int type) {
    if (!IsValid(p)) return false;
    obstacleMap(p.z, p.x) = type;
    return true;
}

// ---------------------------------------------------------------- rebuild rule

void PathfindingGrid::UpdatePlayers(std::span<const GridPoint> playerCells) {
    const int n = int(playerCells.size());
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        if (int(playerPos.size()) < i + 1) playerPos.emplace_back(INT_MAX, INT_MAX);
        const GridPoint c = playerCells[std::size_t(i)];
        if (c == playerPos[std::size_t(i)] && previousAlivePlayers == n) continue;
        if (!IsValid(c)) continue;
        const Clear clear = previousAlivePlayers != n ? Clear::Everything : Clear::Player;
        previousAlivePlayers = n;
        playerPos[std::size_t(i)] = c;
        Search(c, i, clear);
    }
}

// ---------------------------------------------------------------- search

void PathfindingGrid::PrepareSearch(GridPoint src, int player, Clear clear) {
    const std::size_t width = std::size_t(gridCols) + 2, size = width * (std::size_t(gridRows) + 2);
    obstacle_.assign(size, 1);
    beat_.assign(size, -1.0f);
    const int* obstacles = obstacleMap.data();
    Cell* cells = cellDetails.data();
    for (int z = 0; z < gridRows; ++z) {
        const std::size_t from = std::size_t(z) * std::size_t(gridCols);
        const std::size_t to = (std::size_t(z) + 1) * width + 1;
        for (int x = 0; x < gridCols; ++x) {
            Cell& cell = cells[from + std::size_t(x)];
            // The clearing leaves direction and closestPlayer as they are.
            if (clear == Clear::Everything ||
                (clear == Clear::Player && cell.closestPlayer == player)) {
                cell.distance = kUnreached;
                cell.parent = GridPoint(-1, -1);
            }
            const bool blocked = obstacles[from + std::size_t(x)] != 0;
            obstacle_[to + std::size_t(x)] = blocked;
            beat_[to + std::size_t(x)] = blocked ? -1.0f : cell.distance;
        }
    }
    // The player's own cell is searched from even when it is an obstacle.
    beat_[(std::size_t(src.z) + 1) * width + std::size_t(src.x) + 1] = 0.0f;
}

void PathfindingGrid::UpdateMap(GridPoint src, int player) {
    Search(src, player, Clear::Nothing);
}

void PathfindingGrid::Search(GridPoint src, int player, Clear clear) {
    assert(IsValid(src));
    PrepareSearch(src, player, clear);
    Cell& start = cellDetails(src.z, src.x);
    start.distance = 0.0f;
    start.parent = src;
    start.closestPlayer = player;
    // Each cell enters a lane at most four times (once per neighbour of that kind).
    open_.Clear(std::size_t(gridRows) * std::size_t(gridCols));
    open_.insert(0.0f, src, 0);

    const int w = gridCols + 2;  // padded row length
    Cell* cells = cellDetails.data();
    const std::uint8_t* obstacle = obstacle_.data();
    float* beat = beat_.data();
    // The neighbour table, in its order: offsets and headings; steps 4 to 7 are diagonal (a
    // diagonal step needs both cells that share its corner free of obstacles).
    static constexpr int kDx[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
    static constexpr int kDz[8] = {0, 1, 0, -1, -1, 1, 1, -1};
    static constexpr float kHeading[8] = {90.0f, 180.0f, -90.0f, 0.0f,
                                          45.0f, 135.0f, 225.0f, 315.0f};
    int padded[8], unpadded[8];
    for (int k = 0; k < 8; ++k) {
        padded[k] = kDz[k] * w + kDx[k];
        unpadded[k] = kDz[k] * gridCols + kDx[k];
    }
    while (!open_.Empty()) {
        float d;
        const GridPoint cur = open_.PopFirst(d);
        const int pi = (cur.z + 1) * w + cur.x + 1;
        // A point queued again with a smaller key was searched from then; this older, longer
        // copy cannot improve any neighbour, so it is passed over.
        if (beat[pi] < 0.0f) continue;
        beat[pi] = -1.0f;  // closed
        const float step[2] = {d + 1.0f, d + 1.414f};
        // Which neighbours this point improves, all tested first (each test reads only its own
        // cell, so the answers do not depend on one another), then entered in table order.
        const float* b = beat + pi;
        const bool west = !obstacle[pi - 1], east = !obstacle[pi + 1];
        const bool south = !obstacle[pi - w], north = !obstacle[pi + w];
        unsigned improves = unsigned(b[-1] > step[0]) | unsigned(b[w] > step[0]) << 1 |
                            unsigned(b[1] > step[0]) << 2 | unsigned(b[-w] > step[0]) << 3 |
                            unsigned(west & south & (b[-w - 1] > step[1])) << 4 |
                            unsigned(west & north & (b[w - 1] > step[1])) << 5 |
                            unsigned(east & north & (b[w + 1] > step[1])) << 6 |
                            unsigned(east & south & (b[-w + 1] > step[1])) << 7;
        if (!improves) continue;
        const int ci = cur.z * gridCols + cur.x;
        do {
            const int k = std::countr_zero(improves);
            improves &= improves - 1;
            const int kind = k >> 2;  // 0 orthogonal, 1 diagonal: also the open list's lane
            const float nd = step[kind];
            beat[pi + padded[k]] = nd;
            open_.insert(nd, GridPoint(cur.x + kDx[k], cur.z + kDz[k]), kind);
            Cell& next = cells[ci + unpadded[k]];
            next.distance = nd;
            next.parent = cur;
            next.direction = kHeading[k];
            next.closestPlayer = player;
        } while (improves);
    }
}

}  // namespace quarrow
