/*
 * Carves a random level out of a grid that starts as solid wall. makeVirtualLevel checks the scene
 * values, grows paths from the start cell with stores along the way, and sets the spawners last,
 * because each tunnel needs existing paths to run into. Growth, stores and tunnels share map and
 * pathsCreated; during growth that count decides both when paths stop spreading and when the next
 * store is due. The limits on rows and columns keep the outermost ring of cells as wall.
 */
#include "match/LevelGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

bool PathOrWall(LevelComponents c) {
    return c == LevelComponents::Path || c == LevelComponents::Wall;
}

// One pending call of makePath. The generator keeps these on an explicit stack rather than the
// machine stack: a path of probability 1 recurses once per step until pathNumber is reached,
// and the stack frames must be visited in exactly the order the recursion would visit them.
struct PathCall {
    // Enter carves and decides whether to go on, Step draws a direction and length, Branch makes
    // the side calls and then the end call, and Finish either returns to Step from the same cell
    // or ends the call.
    enum class Stage { Enter, Step, Branch, Finish };
    int x, y;
    float prob;
    Stage stage = Stage::Enter;
    int r = 0, c = 0;    // the walker of the current step
    int dr = 0, dc = 0;  // the step's direction
    int n = 0, k = 0;    // branch length and branch steps taken
    float p = 0.0f;      // probability handed to this step's calls
};

}  // namespace

Pair DirectionStep(int a) {
    // Truncating remainders: a = -1, 0, 1, 2 gives (0, -2), (-2, 0), (0, 2), (2, 0).
    return Pair(2 * ((a - 1) % 2), 2 * (a % 2));
}

std::string LevelGenerator::CheckConfiguration() const {
    if (rows < 10 || cols < 10)
        return fmt::format("the grid of {} x {} cells is too small (at least 10 x 10)", rows, cols);
    if (rows > 100 || cols > 100)
        return fmt::format(
            "the grid of {} x {} cells is too large: at most 100 rows and 100 "
            "columns are shared between peers",
            rows, cols);
    if (numberOfStores < 0 || 3 + numberOfStores - 1 > 127)
        return fmt::format("numberOfStores {} must be from 0 to 125", numberOfStores);
    if (storesToCreate < 0) return fmt::format("storesToCreate {} is negative", storesToCreate);
    if (storesToCreate > numberOfStores)
        return fmt::format(
            "storesToCreate ({}) is larger than numberOfStores ({}): store "
            "placement would draw from an empty list",
            storesToCreate, numberOfStores);
    const int startRow = startX - topLeftX, startCol = startZ - topLeftZ;
    if (startRow < 2 || startRow > rows - 3 || startCol < 2 || startCol > cols - 3)
        return fmt::format(
            "the start cell ({}, {}) lies at row {}, column {}: it must be from 2 to "
            "{} and from 2 to {}",
            startX, startZ, startRow, startCol, rows - 3, cols - 3);
    if (branchLength < 0) return fmt::format("branchLength {} is negative", branchLength);
    // The path only stops growing once it has carved pathNumber blocks; the lattice of 2 x 2
    // blocks must leave ample room or generation would wander for ever.
    const float lattice = float((rows - 4) / 2 + 1) * float((cols - 4) / 2 + 1);
    // On a 100 x 100 grid the lattice is 49 x 49 = 2401, so pathNumber may reach 1200.5. The
    // finite test is needed because both comparisons are false for a NaN.
    if (!std::isfinite(pathNumber) || pathNumber < 0.0f || pathNumber > lattice / 2.0f)
        return fmt::format("pathNumber {} must be from 0 to {} on a {} x {} grid", pathNumber,
                           lattice / 2.0f, rows, cols);
    return {};
}

void LevelGenerator::makeVirtualLevel() {
    if (const std::string problem = CheckConfiguration(); !problem.empty()) {
        Log::Errorf("Cannot generate a level: {}", problem);
        return;
    }
    storesCreated = 0;
    nextStore = 3;
    remainingStores.clear();
    for (int i = 0; i < numberOfStores; ++i) remainingStores.push_back(3 + i);
    map = LevelGrid(rows, cols, LevelComponents::Wall);
    pathsCreated = 0;
    makePath(startX - topLeftX, startZ - topLeftZ, 1.0f);
    const Pair corners[] = {{rows - 4, cols - 4}, {rows - 4, 4}, {4, cols - 4}, {4, 4}};
    MakeSpawners(4, corners);
}

bool LevelGenerator::AllWall(int x, int y) const {
    return map(x, y) == LevelComponents::Wall && map(x + 1, y) == LevelComponents::Wall &&
           map(x, y + 1) == LevelComponents::Wall && map(x + 1, y + 1) == LevelComponents::Wall;
}

void LevelGenerator::makePath(int x, int y, float prob) {
    using Stage = PathCall::Stage;
    const auto inside = [&](int r, int c) {
        return r >= 2 && r <= rows - 3 && c >= 2 && c <= cols - 3;
    };
    std::vector<PathCall> stack;
    stack.push_back({x, y, prob});
    while (!stack.empty()) {
        // References into the stack die at each push: copy what a push needs first.
        PathCall& f = stack.back();
        switch (f.stage) {
            case Stage::Enter: {
                // A block with even one cell already carved or built on is neither changed nor
                // counted, which keeps stores whole; the walk can still go on from it.
                if (AllWall(f.x, f.y)) {
                    map(f.x, f.y) = map(f.x + 1, f.y) = map(f.x, f.y + 1) = map(f.x + 1, f.y + 1) =
                        LevelComponents::Path;
                    ++pathsCreated;
                }
                // The block is carved before this draw, so a call of probability 0 still leaves
                // its block and then ends.
                const float u = Random::Value();
                if (!(u < f.prob)) {
                    stack.pop_back();
                    break;
                }
                f.stage = Stage::Step;
                break;
            }
            case Stage::Step: {
                const int a = Random::Range(-1, 3);
                // The upper bound is excluded, so with branchLength 5 the sum of n1 and n2 runs
                // from -10 to 3. At 0 or below, Branch makes no side calls.
                const int n1 = Random::Range(-branchLength, 0);
                const int n2 = Random::Range(-branchLength, branchLength);
                const Pair step = DirectionStep(a);
                f.n = n1 + n2;
                f.k = 0;
                f.dr = step.x;
                f.dc = step.y;
                f.r = f.x + f.dr;
                f.c = f.y + f.dc;
                // Until pathNumber is reached the call at the step's end gets probability 1 and
                // growth carries on; after that it gets 0 and growth dies out.
                f.p = pathNumber > float(pathsCreated) ? 1.0f : 0.0f;
                f.stage = Stage::Branch;
                break;
            }
            case Stage::Branch: {
                // Side calls get a fifth of the step's probability. The walker is advanced before
                // the push, which may move the storage f refers to, and this frame resumes here
                // once the side call has ended.
                if (f.k < f.n) {
                    const int r = f.r, c = f.c;
                    const float p = f.p * 0.2f;
                    f.r += f.dr;
                    f.c += f.dc;
                    ++f.k;
                    if (inside(r, c)) stack.push_back({r, c, p});
                    break;
                }
                f.stage = Stage::Finish;
                const int r = f.r, c = f.c;
                const float p = f.p;
                // Spaces the stores over the growth: with pathNumber 100 and storesToCreate 3 the
                // thresholds are 25, 50 and 75, and the first store is due at 26 blocks. If
                // makeStore fails, storesCreated stays the same and the store remains due.
                const bool storeDue =
                    storesCreated < storesToCreate &&
                    pathNumber * float(storesCreated + 1) / float(storesToCreate + 1) <
                        float(pathsCreated);
                // makeStore clears from r - 2 to r + 3, so on 100 rows r may be 3 to 95, clearing
                // rows 1 to 98 at most. No call is pushed from a store, so this step grows no
                // further.
                if (storeDue && r >= 3 && r <= rows - 5 && c >= 3 && c <= cols - 5) {
                    PlaceStoreAt(r, c);
                } else if (inside(r, c)) {
                    stack.push_back({r, c, p});
                }
                break;
            }
            case Stage::Finish: {
                const float s = Random::Value();
                const float t = Random::Value();
                // With uniform draws this holds a quarter of the time, and the new step from the
                // same cell makes the path fork.
                if (t < s * 0.5f) {
                    f.stage = Stage::Step;
                } else {
                    stack.pop_back();
                }
                break;
            }
        }
    }
}

void LevelGenerator::PlaceStoreAt(int r, int c) {
    // A code is erased only when its store is placed, so the list holds exactly numberOfStores -
    // storesCreated codes and the index stays in range.
    const int i = Random::Range(0, numberOfStores - storesCreated);
    nextStore = remainingStores[std::size_t(i)];
    if (makeStore(r, c, nextStore)) {
        ++storesCreated;
        std::erase(remainingStores, nextStore);
    }
}

bool LevelGenerator::makeStore(int x, int y, int kind) {
    for (int i = x - 2; i <= x + 3; ++i)
        for (int j = y - 2; j <= y + 3; ++j) {
            if (!PathOrWall(map(i, j))) return false;
            map(i, j) = LevelComponents::Path;
        }
    // Written last, since the loop has just turned this cell into Path too.
    map(x, y) = FromCode(kind);
    return true;
}

int LevelGenerator::MakeSpawners(int n, std::span<const Pair> locations) {
    int placed = 0;
    for (int i = 0; i < n && std::size_t(i) < locations.size(); ++i) {
        // Fresh for each spawner, so a tunnel may end in an earlier spawner's clearing or tunnel
        // but not in its own.
        Grid<unsigned char> visited(rows, cols, 0);
        const int sr = locations[std::size_t(i)].x, sc = locations[std::size_t(i)].y;
        if (sr < 3 || sr > rows - 3 || sc < 3 || sc > cols - 3) continue;
        if (!PathOrWall(map(sr, sc))) continue;
        map(sr, sc) = LevelComponents::Spawner;
        visited(sr, sc) = 1;
        for (int r = sr - 2; r <= sr + 2; ++r)
            for (int c = sc - 2; c <= sc + 2; ++c)
                if (PathOrWall(map(r, c))) {
                    map(r, c) = LevelComponents::Path;
                    visited(r, c) = 1;
                }
        ++placed;
        DigTunnel(sr, sc, visited);
    }
    return placed;
}

void LevelGenerator::DigTunnel(int sr, int sc, Grid<unsigned char>& visited) {
    int cr = sr, cc = sc;
    // k counts the tries of the current run and m is its length. The first pass has a zero step
    // and stays on the spawner; a direction is drawn from the second pass on.
    int k = 0, m = 1;
    Pair step(0, 0);
    // A walk that cannot reach any path (only possible on a degenerate grid) must not hang the
    // host: far beyond what a real walk takes, give up with a warning.
    const long limit = 64L * rows * cols;
    for (long guard = 0;; ++guard) {
        if (map(cr, cc) == LevelComponents::Path && !visited(cr, cc)) return;
        if (guard > limit) {
            Log::Warningf("The tunnel from the spawner at row {}, column {} found no path", sr, sc);
            return;
        }
        if (k >= m) {
            step = DirectionStep(Random::Range(-1, 3));
            m = Random::Range(0, 10);
            k = 0;
        }
        // Counted before the limits are tested, so a run against the edge uses up its tries and a
        // new direction is drawn.
        ++k;
        const int nr = cr + step.x, nc = cc + step.y;
        if (nr < 2 || nr > rows - 3 || nc < 2 || nc > cols - 3) continue;
        cr = nr;
        cc = nc;
        // Only Wall cells are carved, so a tunnel can cross a store or spawner without erasing it.
        // Steps of two cells never land on the block's other three cells, so marking (cr, cc) is
        // enough for the walk to know its own tunnel.
        for (const Pair cell :
             {Pair(cr, cc), Pair(cr + 1, cc), Pair(cr, cc + 1), Pair(cr + 1, cc + 1)})
            if (map(cell.x, cell.y) == LevelComponents::Wall) {
                map(cell.x, cell.y) = LevelComponents::Path;
                visited(cr, cc) = 1;
            }
        ++pathsCreated;
    }
}

}  // namespace quarrow
