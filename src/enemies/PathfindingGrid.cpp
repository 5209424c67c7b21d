#include "enemies/PathfindingGrid.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    listedFor_.assign(std::size_t(gridRows) * std::size_t(gridCols), -1);
    distance_.assign(listedFor_.size(), kUnreached);
    via_.assign(listedFor_.size(), kNotVia);
    edge_.assign(listedFor_.size(), 0);
    for (int z = 0; z < gridRows; ++z)
        for (int x = 0; x < gridCols; ++x)
            // and the one cell whose row of four above would end past the tables
            if (x == 0 || z == 0 || x == gridCols - 1 || z == gridRows - 1 ||
                (x == gridCols - 2 && z == gridRows - 2))
                edge_[std::size_t(z * gridCols + x)] = 1;
    for (std::vector<OpenPoint>& lane : lanes_) lane.clear();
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

PathfindingGrid::GridPoint PathfindingGrid::SearchCellOf(float x, float z) const {
    const GridPoint own = GameToGrid(x, z);
    if (!IsValid(own) || obstacleMap(own.z, own.x) == 0) return own;
    GridPoint best = own;
    double nearest = std::numeric_limits<double>::max();
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            const GridPoint q(own.x + dx, own.z + dz);
            if (!IsValid(q) || obstacleMap(q.z, q.x) != 0) continue;
            const double cx = double(topLeftX + q.x) + 0.5 - double(x);
            const double cz = double(topLeftZ + q.z) + 0.5 - double(z);
            if (cx * cx + cz * cz < nearest) nearest = cx * cx + cz * cz, best = q;
        }
    return best;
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

std::size_t PathfindingGrid::Listed() const {
    std::size_t listed = 0;
    for (const std::vector<int>& list : written_) listed += list.size();
    return listed;
}

// markOnly, for a search about to reach most of the grid again: only the search's own tables
// are wiped, in whole-table passes, and the listed cells marked in via_ for Settle to wipe, so
// that a cell the search reaches again is written once. (An unlisted cell's distance_ is
// unreached already, so distance_ and listedFor_ are simply filled.) Otherwise the listed cells
// are wiped one by one.
void PathfindingGrid::ClearAll(bool markOnly) {
    if (markOnly) {
        std::uint8_t* via = via_.data();
        const int* listedFor = listedFor_.data();
        for (std::size_t ci = 0; ci < via_.size(); ++ci)
            via[ci] = std::uint8_t(kNotVia - (listedFor[ci] >= 0));
        std::fill(distance_.begin(), distance_.end(), kUnreached);
        std::fill(listedFor_.begin(), listedFor_.end(), -1);
    } else {
        Cell* cells = cellDetails.data();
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
// Past a lane's last point: a key above every distance.
constexpr float kLaneEnd = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
// Per step, what a cell reached by it holds beyond its distance and place: the offset to its
// parent and the heading (Cell's first sixteen bytes).
struct CellSteps {
    __m128i from[8];
};
const CellSteps kCellFrom = [] {
    CellSteps steps;
    for (int k = 0; k < 8; ++k)
        steps.from[k] = _mm_setr_epi32(0, -kDz[k], -kDx[k], std::bit_cast<int>(kHeading[k]));
    return steps;
}();
#endif

// The tables a search reads, in locals: the search also writes bytes (via_), which could alias
// any member, so members would be read again after every such write.
struct GridView {
    const int* obstacles;
    const float* distance;
    int rows, cols;
    double perCol;  // 1 / cols
};

// The row of cell index ci, without an integer division (many times slower): (ci + 0.5) / cols
// lies at least 0.5 / cols from a whole number, far more than the product's rounding.
int RowOf(int ci, double perCol) {
    return int((double(ci) + 0.5) * perCol);
}

#if defined(__SSE2__)
// Which of an inner cell's neighbours the steps improve, as bits in table order, without a branch.
// Three rows of four cells (x - 1 to x + 2, the last unused) are tested at once: free, and
// farther than the step to them.
unsigned InnerImproves(const GridView& g, int ci, float orthogonal, float diagonal) {
    const int w = g.cols;
    const float inf = kLaneEnd;
    const __m128 rowStep = _mm_setr_ps(diagonal, orthogonal, diagonal, inf);
    const __m128 midStep = _mm_setr_ps(orthogonal, inf, orthogonal, inf);
    const __m128i zero = _mm_setzero_si128();
    const auto row = [&](int at, __m128 step, unsigned& freeBits) {
        const __m128 free = _mm_castsi128_ps(_mm_cmpeq_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.obstacles + at)), zero));
        freeBits = unsigned(_mm_movemask_ps(free));
        return unsigned(
            _mm_movemask_ps(_mm_and_ps(free, _mm_cmpgt_ps(_mm_loadu_ps(g.distance + at), step))));
    };
    unsigned fa, fb, fm;
    const unsigned ia = row(ci + w - 1, rowStep, fa), ib = row(ci - w - 1, rowStep, fb),
                   im = row(ci - 1, midStep, fm);
    const unsigned west = fm & 1u, east = (fm >> 2) & 1u, north = (fa >> 1) & 1u,
                   south = (fb >> 1) & 1u;
    return (im & 1u) | (ia & 2u) | (im & 4u) | (ib & 2u) << 2 | (ib & west & south) << 4 |
           (ia & west & north) << 5 | ((ia >> 2) & east & north) << 6 |
           ((ib >> 2) & east & south) << 7;
}

#else
// Which of an inner cell's neighbours the steps improve, as bits in table order. Each test reads
// only its own cells, so none waits on another and none needs a branch.
unsigned InnerImproves(const GridView& g, int ci, float orthogonal, float diagonal) {
    const int w = g.cols;
    const int* o = g.obstacles + ci;
    const float* c = g.distance + ci;
    const bool west = o[-1] == 0, east = o[1] == 0, south = o[-w] == 0, north = o[w] == 0;
    return unsigned(west & (c[-1] > orthogonal)) | unsigned(north & (c[w] > orthogonal)) << 1 |
           unsigned(east & (c[1] > orthogonal)) << 2 | unsigned(south & (c[-w] > orthogonal)) << 3 |
           unsigned(west & south & (o[-w - 1] == 0) & (c[-w - 1] > diagonal)) << 4 |
           unsigned(west & north & (o[w - 1] == 0) & (c[w - 1] > diagonal)) << 5 |
           unsigned(east & north & (o[w + 1] == 0) & (c[w + 1] > diagonal)) << 6 |
           unsigned(east & south & (o[-w + 1] == 0) & (c[-w + 1] > diagonal)) << 7;
}

#endif

// The same for a cell on the grid's edge, leaving out the neighbours beyond it.
[[gnu::noinline]] unsigned EdgeImproves(const GridView& g, int ci, float orthogonal,
                                        float diagonal) {
    const int w = g.cols, z = RowOf(ci, g.perCol), x = ci - z * w;
    unsigned improves = 0;
    for (int k = 0; k < 8; ++k) {
        const int nx = x + kDx[k], nz = z + kDz[k];
        if (nx < 0 || nx >= g.cols || nz < 0 || nz >= g.rows) continue;
        const int ni = ci + kDz[k] * w + kDx[k];
        const bool corners =
            k < 4 || (g.obstacles[ci + kDx[k]] == 0 && g.obstacles[ci + kDz[k] * w] == 0);
        const float step = k < 4 ? orthogonal : diagonal;
        improves |= unsigned(g.obstacles[ni] == 0 && corners && g.distance[ni] > step) << k;
    }
    return improves;
}
}  // namespace

// Dijkstra over the two lanes of MyPriorityQueue (one per kind of step), in locals. Costs 1 and
// 1.414 limit what can happen to a cell: once reached orthogonally nothing improves it (a later
// pop has a key at least as large), and once reached diagonally only an orthogonal step can. So
// a cell stands at most once in each lane. The search keeps only distance_ and via_; Settle
// writes the field's cells afterwards.
void PathfindingGrid::Search(GridPoint src, int player, Clear clear) {
    assert(IsValid(src) && player >= 0);
    if (written_.size() <= std::size_t(player)) written_.resize(std::size_t(player) + 1);
    const std::size_t cellCount = std::size_t(gridRows) * std::size_t(gridCols);
    // Wiping much of the grid before a search that will reach most of it again: the wipe marks
    // the cells and Settle writes each once, in memory order, reached or not.
    const bool wipeInSettle = clear == Clear::Everything && Listed() >= cellCount / 2;
    if (clear == Clear::Everything) ClearAll(wipeInSettle);
    if (clear == Clear::Player) ClearPlayer(player);
    if (written_[std::size_t(player)].size() > cellCount) Compact(player);

    const int si = src.z * gridCols + src.x;
    Write(si, Cell{0.0f, src, cellDetails.data()[si].direction, player});
    via_[std::size_t(si)] = kNotVia;
    for (std::vector<OpenPoint>& lane : lanes_)
        if (lane.size() < cellCount + 1) lane.resize(cellCount + 1);  // every cell and the end
    OpenPoint* lanes[2] = {lanes_[0].data(), lanes_[1].data()};
    lanes[0][0] = {0.0f, si};
    lanes[0][1].key = lanes[1][0].key = kLaneEnd;
    std::size_t tails[2] = {1, 0};
    Spread(lanes, tails);
    const std::size_t improved = tails[0] - 1 + tails[1];
    if (wipeInSettle || improved >= cellCount / 2)
        SettleInMemoryOrder(player);
    else
        SettleListed(player, lanes, tails);
}

void PathfindingGrid::Spread(OpenPoint* const lanes[2], std::size_t tails[2]) {
    const std::uint8_t* edge = edge_.data();
    float* distance = distance_.data();
    std::uint8_t* via = via_.data();
    const GridView grid{obstacleMap.data(), distance, gridRows, gridCols, 1.0 / gridCols};
    const int w = gridCols;
    int offset[8];
    for (int k = 0; k < 8; ++k) offset[k] = kDz[k] * w + kDx[k];
    OpenPoint *orthogonal = lanes[0], *diagonal = lanes[1];
    std::size_t head0 = 0, head1 = 0, tail0 = tails[0], tail1 = tails[1];
    for (;;) {
        // Keys within a lane never fall, so the next point is the smaller of the two heads. On
        // equal keys the diagonal one is the older, as the ordered map's queue would have it: its
        // step came from a key smaller by 0.414 (while distances are far below 2^21, a float
        // step of 1.414 always lands above one of 1 from the same key).
        const bool fromDiagonal = !(orthogonal[head0].key < diagonal[head1].key);
        const OpenPoint e = fromDiagonal ? diagonal[head1] : orthogonal[head0];
        if (e.key == kLaneEnd) break;  // both lanes empty
        head0 += !fromDiagonal;
        head1 += fromDiagonal;
        const float d = e.key;
        const int ci = e.cell;
        // A point queued again with a smaller key was searched from then (distances only fall
        // during a search, and a cell's distance is the key of its newest entry); this older,
        // longer copy cannot improve any neighbour, so it is passed over. Nor can a neighbour
        // searched from already be improved, as its distance is at most d: no closed table.
        if (d != distance[ci]) continue;
        const float step[2] = {d + 1.0f, d + 1.414f};
        unsigned improves = edge[ci] ? EdgeImproves(grid, ci, step[0], step[1])
                                     : InnerImproves(grid, ci, step[0], step[1]);
        while (improves) {
            const int k = std::countr_zero(improves);
            improves &= improves - 1;
            const int ni = ci + offset[k];
            if (k < 4)
                orthogonal[tail0++] = {step[0], ni};
            else
                diagonal[tail1++] = {step[1], ni};
            distance[ni] = step[k >> 2];
            via[ni] = std::uint8_t(k);
        }
        orthogonal[tail0].key = diagonal[tail1].key = kLaneEnd;
    }
    tails[0] = tail0;
    tails[1] = tail1;
}

// Writes the cells the search improved into the field, each from distance_ and the step it came
// by, and lists the cells as the player's. In locals, for the reason of GridView.
struct PathfindingGrid::Settler {
    Cell* cells;
    const float* distance;
    std::uint8_t* via;
    int* listedFor;
    int* list;  // room for every cell written
    std::size_t listed;
    int player;

    void operator()(int ci, int x, int z) {
        const int k = via[ci];
#if defined(__SSE2__)
        // The first sixteen bytes in one store: the cell's step k holds all but its own
        // distance and place.
        static_assert(sizeof(Cell) == 20 && offsetof(Cell, parent) == 4 &&
                      offsetof(Cell, direction) == 12 && offsetof(GridPoint, x) == 4);
        const __m128i place = _mm_setr_epi32(std::bit_cast<int>(distance[ci]), z, x, 0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + ci),
                         _mm_add_epi32(place, kCellFrom.from[k]));
        cells[ci].closestPlayer = player;
#else
        cells[ci] = Cell{distance[ci], GridPoint(x - kDx[k], z - kDz[k]), kHeading[k], player};
#endif
        // The slot is always written, kept only for a cell new to the list: no branch.
        list[listed] = ci;
        listed += listedFor[ci] != player;
        listedFor[ci] = player;
    }
};

PathfindingGrid::Settler PathfindingGrid::StartSettling(int player, std::size_t room) {
    std::vector<int>& written = written_[std::size_t(player)];
    const std::size_t listed = written.size();
    written.resize(listed + room);
    return Settler{cellDetails.data(), distance_.data(), via_.data(), listedFor_.data(),
                   written.data(),     listed,           player};
}

// The field's cells are 20 bytes each and lie far apart in the search's order: when the search
// improved much of the grid they are written in memory order, as one stream, together with the
// wipe of the cells ClearAll marked and the search did not reach.
void PathfindingGrid::SettleInMemoryOrder(int player) {
    Settler settle = StartSettling(player, std::size_t(gridRows) * std::size_t(gridCols));
    for (int z = 0, ci = 0; z < gridRows; ++z)
        for (int x = 0; x < gridCols; ++x, ++ci) {
            if (settle.via[ci] < 8) {
                settle(ci, x, z);
            } else if (settle.via[ci] == kWiped) {
                settle.cells[ci].distance = kUnreached;
                settle.cells[ci].parent = GridPoint(-1, -1);
            }
        }
    std::fill(via_.begin(), via_.end(), kNotVia);
    written_[std::size_t(player)].resize(settle.listed);
}

// Otherwise from the lanes, which hold every cell the search improved (some twice: the second
// time via_ is reset already).
void PathfindingGrid::SettleListed(int player, const OpenPoint* const lanes[2],
                                   const std::size_t tails[2]) {
    Settler settle = StartSettling(player, tails[0] + tails[1]);
    const int w = gridCols;
    const double perCol = 1.0 / w;
    for (int lane = 0; lane < 2; ++lane)
        for (std::size_t i = 0; i < tails[lane]; ++i) {
            const int ci = lanes[lane][i].cell;
            if (settle.via[ci] >= 8) continue;
            const int z = RowOf(ci, perCol);
            settle(ci, ci - z * w, z);
            settle.via[ci] = kNotVia;
        }
    written_[std::size_t(player)].resize(settle.listed);
}

}  // namespace quarrow
