#include "enemies/PathfindingGrid.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cmath>
#include <functional>

namespace quarrow {

// ---------------------------------------------------------------- open list

void MyPriorityQueue::insert(float key, GridPoint gp) {
    assert(key >= 0.0f);
    const auto bits = std::bit_cast<std::uint32_t>(key);
    heap_.push_back((std::uint64_t(bits) << 32) | std::uint32_t(points_.size()));
    points_.push_back(gp);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
}

float MyPriorityQueue::firstKey() const {
    assert(!heap_.empty());
    return std::bit_cast<float>(std::uint32_t(heap_.front() >> 32));
}

MyPriorityQueue::GridPoint MyPriorityQueue::popOne(float key) {
    assert(key == firstKey());
    (void)key;
    const auto order = std::uint32_t(heap_.front());
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
    heap_.pop_back();
    return points_[order];
}

void MyPriorityQueue::Clear() {
    heap_.clear();
    points_.clear();
}

// ---------------------------------------------------------------- tables

void PathfindingGrid::CreateTables(int rows, int cols, int cornerX, int cornerZ) {
    gridRows = std::max(rows, 0);
    gridCols = std::max(cols, 0);
    topLeftX = cornerX;
    topLeftZ = cornerZ;
    obstacleMap = Grid<int>(gridRows, gridCols, 0);
    cellDetails = Grid<Cell>(gridRows, gridCols, Cell{});
    closedStamp_.assign(std::size_t(gridRows) * std::size_t(gridCols), 0);
    stamp_ = 0;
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
        ClearForPlayer(i, previousAlivePlayers != n);
        previousAlivePlayers = n;
        playerPos[std::size_t(i)] = c;
        UpdateMap(c, i);
    }
}

void PathfindingGrid::ClearForPlayer(int player, bool everything) {
    Cell* cells = cellDetails.data();
    const std::size_t count = cellDetails.cells().size();
    for (std::size_t k = 0; k < count; ++k)
        if (everything || cells[k].closestPlayer == player) {
            cells[k].distance = kUnreached;
            cells[k].parent = GridPoint(-1, -1);
        }
}

// ---------------------------------------------------------------- search

inline void PathfindingGrid::Check(GridPoint cur, int nx, int nz, float nd, float heading,
                                   int player) {
    if (nx < 0 || nx >= gridCols || nz < 0 || nz >= gridRows) return;
    const std::size_t ni = std::size_t(nz) * std::size_t(gridCols) + std::size_t(nx);
    if (closedStamp_[ni] == stamp_ || obstacleMap.data()[ni] != 0) return;
    Cell& next = cellDetails.data()[ni];
    if (!(next.distance > nd)) return;  // only a strictly shorter way replaces a cell's entry
    open_.insert(nd, GridPoint(nx, nz));
    next.distance = nd;
    next.parent = cur;
    next.direction = heading;
    next.closestPlayer = player;
}

void PathfindingGrid::UpdateMap(GridPoint src, int player) {
    assert(IsValid(src));
    if (++stamp_ == 0) {  // wrapped after 4 billion searches: start the stamps afresh
        std::fill(closedStamp_.begin(), closedStamp_.end(), 0);
        stamp_ = 1;
    }
    Cell& start = cellDetails(src.z, src.x);
    start.distance = 0.0f;
    start.parent = src;
    start.closestPlayer = player;
    open_.Clear();
    open_.insert(0.0f, src);
    const auto blocked = [&](int x, int z) { return obstacleMap(z, x) != 0; };
    while (!open_.Empty()) {
        const float d = open_.firstKey();
        const GridPoint cur = open_.popOne(d);
        const std::size_t ci = std::size_t(cur.z) * std::size_t(gridCols) + std::size_t(cur.x);
        // A point queued again with a smaller key was searched from then; this older, longer
        // copy cannot improve any neighbour, so it is passed over.
        if (closedStamp_[ci] == stamp_) continue;
        closedStamp_[ci] = stamp_;
        const int x = cur.x, z = cur.z;
        const float orthogonal = d + 1.0f;
        Check(cur, x - 1, z, orthogonal, 90.0f, player);
        Check(cur, x, z + 1, orthogonal, 180.0f, player);
        Check(cur, x + 1, z, orthogonal, -90.0f, player);
        Check(cur, x, z - 1, orthogonal, 0.0f, player);
        // A diagonal step needs both cells that share its corner free.
        const float diagonal = d + 1.414f;
        struct Diagonal {
            int dx, dz;
            float heading;
        };
        static constexpr Diagonal kDiagonals[] = {
            {-1, -1, 45.0f}, {-1, 1, 135.0f}, {1, 1, 225.0f}, {1, -1, 315.0f}};
        for (const Diagonal& dg : kDiagonals) {
            const int nx = x + dg.dx, nz = z + dg.dz;
            if (nx < 0 || nx >= gridCols || nz < 0 || nz >= gridRows) continue;
            if (blocked(nx, z) || blocked(x, nz)) continue;
            Check(cur, nx, nz, diagonal, dg.heading, player);
        }
    }
}

}  // namespace quarrow
