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

MyPriorityQueue::Entry* MyPriorityQueue::Storage(int lane, std::size_t capacity) {
    if (lanes_[lane].size() < capacity) lanes_[lane].resize(capacity);
    head_[lane] = lanes_[lane].size();
    return lanes_[lane].data();
}

// ---------------------------------------------------------------- tables

void PathfindingGrid::CreateTables(int rows, int cols, int cornerX, int cornerZ) {
    gridRows = std::max(rows, 0);
    gridCols = std::max(cols, 0);
    topLeftX = cornerX;
    topLeftZ = cornerZ;
    obstacleMap = Grid<int>(gridRows, gridCols, 0);
    cellDetails = Grid<Cell>(gridRows, gridCols, Cell{});
    listedFor_.assign(std::size_t(gridRows) * std::size_t(gridCols), -1);
    distance_.assign(listedFor_.size(), kUnreached);
    written_.clear();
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

// ---------------------------------------------------------------- clearing

void PathfindingGrid::Write(int ci, const Cell& cell) {
    cellDetails.data()[ci] = cell;
    distance_[std::size_t(ci)] = cell.distance;
    int& listed = listedFor_[std::size_t(ci)];
    if (listed == cell.closestPlayer) return;
    listed = cell.closestPlayer;
    written_[std::size_t(cell.closestPlayer)].push_back(ci);
}

void PathfindingGrid::ClearPlayer(int player) {
    Cell* cells = cellDetails.data();
    std::vector<int>& list = written_[std::size_t(player)];
    for (const int ci : list) {
        int& listed = listedFor_[std::size_t(ci)];
        // Taken over by a later search since, or changed by hand: not this player's part.
        if (listed != player || cells[ci].closestPlayer != player) continue;
        cells[ci].distance = distance_[std::size_t(ci)] = kUnreached;
        cells[ci].parent = GridPoint(-1, -1);
        listed = -1;
    }
    list.clear();
}

void PathfindingGrid::ClearAll() {
    Cell* cells = cellDetails.data();
    std::size_t listed = 0;
    for (const std::vector<int>& list : written_) listed += list.size();
    if (listed >= listedFor_.size() / 2) {
        // Most of the grid to wipe: one pass in memory order is cheaper than the lists' order.
        for (std::size_t ci = 0; ci < listedFor_.size(); ++ci) {
            if (listedFor_[ci] < 0) continue;
            cells[ci].distance = distance_[ci] = kUnreached;
            cells[ci].parent = GridPoint(-1, -1);
            listedFor_[ci] = -1;
        }
    } else {
        for (const std::vector<int>& list : written_)
            for (const int ci : list) {
                int& owner = listedFor_[std::size_t(ci)];
                if (owner < 0) continue;
                cells[ci].distance = distance_[std::size_t(ci)] = kUnreached;
                cells[ci].parent = GridPoint(-1, -1);
                owner = -1;
            }
    }
    for (std::vector<int>& list : written_) list.clear();
}

// A cell taken over by another player and back again stands twice in a list; searches without
// a clearing (UpdateMap) could grow it without bound, so it is thinned out now and then.
void PathfindingGrid::Compact(int player) {
    constexpr int kSeen = -2;
    std::vector<int>& list = written_[std::size_t(player)];
    std::erase_if(list, [&](int ci) {
        int& listed = listedFor_[std::size_t(ci)];
        if (listed != player) return true;
        listed = kSeen;
        return false;
    });
    for (const int ci : list) listedFor_[std::size_t(ci)] = player;
}

// ---------------------------------------------------------------- search

void PathfindingGrid::UpdateMap(GridPoint src, int player) {
    Search(src, player, Clear::Nothing);
}

namespace {
// The neighbour table, in its order: offsets and headings; steps 4 to 7 are diagonal (a diagonal
// step needs both cells that share its corner free of obstacles).
constexpr int kDx[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
constexpr int kDz[8] = {0, 1, 0, -1, -1, 1, 1, -1};
constexpr float kHeading[8] = {90.0f, 180.0f, -90.0f, 0.0f, 45.0f, 135.0f, 225.0f, 315.0f};
}  // namespace

namespace {
// The open list of one search (see MyPriorityQueue), in locals.
struct Lanes {
    MyPriorityQueue::Entry* at[2];
    std::size_t head[2] = {0, 0}, tail[2] = {0, 0};
    std::size_t inserted = 0;
    bool Empty() const { return head[0] == tail[0] && head[1] == tail[1]; }
    void Insert(float key, PathfindingTypes::GridPoint p, int lane) {
        at[lane][tail[lane]++] = {key, std::uint32_t(inserted++), p};
    }
    const MyPriorityQueue::Entry& Pop() {
        int lane = head[0] == tail[0];
        if (head[0] != tail[0] && head[1] != tail[1]) {
            const MyPriorityQueue::Entry &a = at[0][head[0]], &b = at[1][head[1]];
            lane = !(a.key < b.key || (a.key == b.key && a.order < b.order));
        }
        return at[lane][head[lane]++];
    }
};
}  // namespace

void PathfindingGrid::Search(GridPoint src, int player, Clear clear) {
    assert(IsValid(src) && player >= 0);
    if (written_.size() <= std::size_t(player)) written_.resize(std::size_t(player) + 1);
    if (clear == Clear::Everything) ClearAll();
    if (clear == Clear::Player) ClearPlayer(player);
    const std::size_t cellCount = std::size_t(gridRows) * std::size_t(gridCols);
    if (written_[std::size_t(player)].size() > cellCount) Compact(player);

    const int si = src.z * gridCols + src.x;
    Write(si, Cell{0.0f, src, cellDetails.data()[si].direction, player});
    // A cell enters a lane at most four times (once per neighbour of that kind, each searched
    // from once), the player's own cell once more.
    Lanes open{{open_.Storage(0, 4 * cellCount + 1), open_.Storage(1, 4 * cellCount + 1)}};
    open.Insert(0.0f, src, 0);

    const int* obstacles = obstacleMap.data();
    Cell* cells = cellDetails.data();
    float* distance = distance_.data();
    int* listedFor = listedFor_.data();
    std::vector<int>& written = written_[std::size_t(player)];
    const int w = gridCols, lastX = gridCols - 1, lastZ = gridRows - 1;
    while (!open.Empty()) {
        const MyPriorityQueue::Entry& e = open.Pop();
        const float d = e.key;
        const GridPoint cur = e.point;
        const int ci = cur.z * w + cur.x;
        // A point queued again with a smaller key was searched from then (distances only fall
        // during a search, and a cell's distance is the key of its newest entry); this older,
        // longer copy cannot improve any neighbour, so it is passed over. Nor can a neighbour
        // searched from already be improved, as its distance is at most d: no closed table.
        if (d != distance[ci]) continue;
        const float step[2] = {d + 1.0f, d + 1.414f};
        // Which neighbours this cell improves, all tested first (each test reads only its own
        // cells, so the answers do not depend on one another and need no branches), then
        // entered in table order.
        unsigned improves = 0;
        if (cur.x > 0 && cur.x < lastX && cur.z > 0 && cur.z < lastZ) [[likely]] {
            const int* o = obstacles + ci;
            const float* c = distance + ci;
            const bool west = o[-1] == 0, east = o[1] == 0, south = o[-w] == 0, north = o[w] == 0;
            improves =
                unsigned(west & (c[-1] > step[0])) | unsigned(north & (c[w] > step[0])) << 1 |
                unsigned(east & (c[1] > step[0])) << 2 | unsigned(south & (c[-w] > step[0])) << 3 |
                unsigned(west & south & (o[-w - 1] == 0) & (c[-w - 1] > step[1])) << 4 |
                unsigned(west & north & (o[w - 1] == 0) & (c[w - 1] > step[1])) << 5 |
                unsigned(east & north & (o[w + 1] == 0) & (c[w + 1] > step[1])) << 6 |
                unsigned(east & south & (o[-w + 1] == 0) & (c[-w + 1] > step[1])) << 7;
        } else {
            for (int k = 0; k < 8; ++k) {
                const int nx = cur.x + kDx[k], nz = cur.z + kDz[k];
                if (nx < 0 || nx >= gridCols || nz < 0 || nz >= gridRows) continue;
                const int ni = ci + kDz[k] * w + kDx[k];
                const bool corners =
                    k < 4 || (obstacles[ci + kDx[k]] == 0 && obstacles[ci + kDz[k] * w] == 0);
                improves |= unsigned(obstacles[ni] == 0 && corners && distance[ni] > step[k >> 2])
                            << k;
            }
        }
        while (improves) {
            const int k = std::countr_zero(improves);
            improves &= improves - 1;
            const int kind = k >> 2;  // 0 orthogonal, 1 diagonal: also the open list's lane
            const int ni = ci + kDz[k] * w + kDx[k];
            open.Insert(step[kind], GridPoint(cur.x + kDx[k], cur.z + kDz[k]), kind);
            cells[ni] = Cell{step[kind], cur, kHeading[k], player};
            distance[ni] = step[kind];
            if (listedFor[ni] != player) {
                listedFor[ni] = player;
                written.push_back(ni);
            }
        }
    }
}

}  // namespace quarrow
