/*
 * Tests the random level generator in two ways: against a second, recursive version of its path
 * carving, and against properties a finished grid must have, such as connected areas and unique
 * stores. Tests of single steps prepare the grid and counters with ResetForPath and then call
 * makePath, makeStore or MakeSpawners directly; others run makeVirtualLevel as a whole. Random is
 * one shared sequence, so the tests that carve at random seed it just before, and an extra draw in
 * between would change the level.
 */
#include "match/LevelGenerator.h"

#include <gtest/gtest.h>

#include <queue>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

using LC = LevelComponents;

// Sets only the store counts and the branch length; the grid size, start cell and path target keep
// the generator's defaults.
LevelGenerator Standard() {
    LevelGenerator g;
    g.numberOfStores = 11;
    g.storesToCreate = 11;
    g.branchLength = 6;
    return g;
}

// makePath written as the plain recursion, to check the generator's explicit stack against.
void RecursiveMakePath(LevelGenerator& g, int x, int y, float prob) {
    // A block at rows - 3 also covers rows - 2, so the last row and column are never carved by a
    // path.
    const auto inside = [&](int r, int c) {
        return r >= 2 && r <= g.rows - 3 && c >= 2 && c <= g.cols - 3;
    };
    LevelGrid& m = g.map;
    // A block that is already partly open is left alone and not counted, but the walk may still go
    // on from it.
    if (m(x, y) == LC::Wall && m(x + 1, y) == LC::Wall && m(x, y + 1) == LC::Wall &&
        m(x + 1, y + 1) == LC::Wall) {
        m(x, y) = m(x + 1, y) = m(x, y + 1) = m(x + 1, y + 1) = LC::Path;
        ++g.pathsCreated;
    }
    // The draw is made even when prob is 0. Skipping it would shift the later numbers and break
    // the match with the generator.
    if (!(Random::Value() < prob)) return;
    while (true) {
        const int a = Random::Range(-1, 3);
        const int n1 = Random::Range(-g.branchLength, 0);
        // n can be zero or negative. The loop below then does nothing, and r, c stays one step
        // from x, y.
        const int n = n1 + Random::Range(-g.branchLength, g.branchLength);
        const Pair d = DirectionStep(a);
        int r = x + d.x, c = y + d.y;
        // Fixed for the whole branch before its cells are visited: 1 while the path target is not
        // met, 0 afterwards. Calls made along the branch may raise pathsCreated, but p does not
        // follow.
        const float p = g.pathNumber > float(g.pathsCreated) ? 1.0f : 0.0f;
        for (int k = 0; k < n; ++k) {
            // Cells along the way go on branching with only a fifth of the chance given to the
            // branch's end.
            if (inside(r, c)) RecursiveMakePath(g, r, c, p * 0.2f);
            r += d.x;
            c += d.y;
        }
        // Spreads the stores over the growth of the paths. With a pathNumber of 120 and 11 stores,
        // the first waits for more than 120 * 1 / 12 = 10 paths and the second for more than 20.
        // The cell limits leave room for the store's clearing, from r - 2 to r + 3, which then
        // stays within rows 1 to rows - 2.
        if (g.storesCreated < g.storesToCreate &&
            g.pathNumber * float(g.storesCreated + 1) / float(g.storesToCreate + 1) <
                float(g.pathsCreated) &&
            r >= 3 && r <= g.rows - 5 && c >= 3 && c <= g.cols - 5) {
            // remainingStores loses one code per store created, so its size is the upper bound
            // used here.
            const int i = Random::Range(0, g.numberOfStores - g.storesCreated);
            g.nextStore = g.remainingStores[i];
            // If the store does not fit, its code stays available for a later try, and the branch
            // ends without a recursive call.
            if (g.makeStore(r, c, g.nextStore)) {
                ++g.storesCreated;
                std::erase(g.remainingStores, g.nextStore);
            }
        } else if (inside(r, c)) {
            RecursiveMakePath(g, r, c, p);
        }
        // Drawn in two statements because C++ does not fix the order in which the operands of one
        // expression are evaluated. For uniform draws, t < s / 2 holds about one time in four, and
        // then another branch starts from the same cell.
        const float s = Random::Value();
        const float t = Random::Value();
        if (!(t < s * 0.5f)) return;
    }
}

// Sets up the state that makePath and makeStore work on when called directly. Store codes start at
// 3, after path, wall and spawner, so 11 stores give 3 to 13.
void ResetForPath(LevelGenerator& g) {
    g.map = LevelGrid(g.rows, g.cols, LC::Wall);
    g.pathsCreated = g.storesCreated = 0;
    g.remainingStores.clear();
    for (int i = 0; i < g.numberOfStores; ++i) g.remainingStores.push_back(3 + i);
}

TEST(LevelGenerator, ExplicitStackVisitsTheCallsOfTheRecursion) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        LevelGenerator a = Standard(), b = Standard();
        // Targets run from 47 to 320, so both small and larger path networks are compared.
        a.pathNumber = b.pathNumber = float(40 + seed * 7);
        ResetForPath(a);
        ResetForPath(b);
        Random::Seed(seed);
        a.makePath(50, 50, 1.0f);
        // One more draw after the run marks the position in the random sequence. The same value
        // after the recursion shows that both used equally many numbers, which equal maps alone
        // would not prove.
        const std::uint64_t after = Random::Next();
        Random::Seed(seed);
        RecursiveMakePath(b, 50, 50, 1.0f);
        ASSERT_EQ(a.map, b.map) << "seed " << seed;
        EXPECT_EQ(a.pathsCreated, b.pathsCreated);
        EXPECT_EQ(a.remainingStores, b.remainingStores);
        EXPECT_EQ(after, Random::Next()) << "both drew the same numbers";
    }
}

// Without stores every carved cell belongs to a whole 2 x 2 block on the start's even lattice,
// the blocks are joined to the start, and pathsCreated counts them.
TEST(LevelGenerator, PathsFormALatticeOfBlocksJoinedToTheStart) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LevelGenerator g = Standard();
        // A store clears cells off the block lattice, so stores are turned off here.
        g.storesToCreate = 0;
        ResetForPath(g);
        Random::Seed(seed);
        g.makePath(50, 50, 1.0f);
        int blocks = 0;
        // The start, 50, is even, so stepping by 2 from 0 lands on the corner of each possible
        // block.
        for (int r = 0; r < g.rows; r += 2)
            for (int c = 0; c < g.cols; c += 2) {
                const int open = (g.map(r, c) == LC::Path) + (g.map(r + 1, c) == LC::Path) +
                                 (g.map(r, c + 1) == LC::Path) + (g.map(r + 1, c + 1) == LC::Path);
                ASSERT_TRUE(open == 0 || open == 4) << "block " << r << ", " << c;
                blocks += open == 4;
            }
        EXPECT_EQ(blocks, g.pathsCreated);
        // The walk may overshoot the target but must not stop short of it.
        EXPECT_GE(float(g.pathsCreated), g.pathNumber);

        // Every open block is reachable from the start block by steps of one block.
        Grid<unsigned char> seen(g.rows, g.cols, 0);
        std::queue<Pair> open;
        open.push({50, 50});
        // Cells are marked when queued, not when taken out, so no block is queued or counted
        // twice.
        seen(50, 50) = 1;
        int reached = 0;
        while (!open.empty()) {
            const Pair p = open.front();
            open.pop();
            ++reached;
            for (const Pair d : {Pair(-2, 0), Pair(2, 0), Pair(0, -2), Pair(0, 2)}) {
                const int r = p.x + d.x, c = p.y + d.y;
                if (!g.map.Contains(r, c) || seen(r, c) || g.map(r, c) != LC::Path) continue;
                seen(r, c) = 1;
                open.push({r, c});
            }
        }
        EXPECT_EQ(reached, blocks) << "seed " << seed;
    }
}

TEST(LevelGenerator, MakePathCarvesOnlyAnAllWallBlock) {
    LevelGenerator g = Standard();
    ResetForPath(g);
    // One open cell inside the block from (10, 10) to (11, 11) is enough to prevent carving.
    g.map(11, 10) = LC::Path;
    // Probability 0 ends the walk after this one block, so the counter shows the carving alone.
    g.makePath(10, 10, 0.0f);
    EXPECT_EQ(g.pathsCreated, 0);
    EXPECT_EQ(g.map(10, 10), LC::Wall);
    g.makePath(20, 20, 0.0f);
    EXPECT_EQ(g.pathsCreated, 1);
    EXPECT_EQ(g.map(21, 21), LC::Path);
}

TEST(LevelGenerator, StoreClearsSixBySixAroundItsCell) {
    LevelGenerator g = Standard();
    ResetForPath(g);
    ASSERT_TRUE(g.makeStore(10, 20, 5));
    int open = 0;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            // From two cells before the store to three after it: rows 10 - 2 to 10 + 3 and columns
            // 20 - 2 to 20 + 3.
            const bool inside = r >= 8 && r <= 13 && c >= 18 && c <= 23;
            if (r == 10 && c == 20) continue;
            EXPECT_EQ(g.map(r, c), inside ? LC::Path : LC::Wall) << r << ", " << c;
            open += g.map(r, c) == LC::Path;
        }
    // 36 cells less the store's own.
    EXPECT_EQ(open, 35);
    EXPECT_EQ(Code(g.map(10, 20)), 5);
}

TEST(LevelGenerator, StoreThatMeetsAnotherStoreOrSpawnerStopsThere) {
    for (const LC blocker : {LC::Spawner, FromCode(4)}) {
        LevelGenerator g = Standard();
        ResetForPath(g);
        g.map(10, 21) = blocker;  // row 10 of the block (x - 2 = 8), the fourth cell of that row
        EXPECT_FALSE(g.makeStore(10, 20, 5));
        for (int r = 8; r <= 13; ++r)
            for (int c = 18; c <= 23; ++c) {
                // The clearing runs row by row and is not undone on failure. Rows 8 and 9 are
                // open, and so are columns 18 to 20 of row 10. That includes the store's own cell,
                // which stays Path because its code was not written.
                const bool visited = r < 10 || (r == 10 && c < 21);
                if (r == 10 && c == 21)
                    EXPECT_EQ(g.map(r, c), blocker);
                else
                    EXPECT_EQ(g.map(r, c), visited ? LC::Path : LC::Wall) << r << ", " << c;
            }
    }
}

// A spawner needs rows 3 to rows - 3 (and the same for columns) and a cell of Path or Wall.
TEST(LevelGenerator, SpawnerLocationsOutsideTheInnerBandAreSkipped) {
    struct Case {
        int row, col;
        bool placed;
    };
    // Needed only for the default grid size, from which the edge cases are worked out.
    LevelGenerator probe = Standard();
    const int rows = probe.rows;
    for (const Case k : {Case{2, 50, false}, Case{3, 50, true}, Case{rows - 3, 50, true},
                         Case{rows - 2, 50, false}, Case{50, 2, false}, Case{50, rows - 3, true}}) {
        LevelGenerator g = Standard();
        ResetForPath(g);
        Random::Seed(3);
        g.makePath(50, 50, 1.0f);
        const Pair at[] = {{k.row, k.col}};
        EXPECT_EQ(g.MakeSpawners(1, at), k.placed ? 1 : 0) << k.row << ", " << k.col;
        EXPECT_EQ(g.map(k.row, k.col) == LC::Spawner, k.placed);
    }
    LevelGenerator g = Standard();
    ResetForPath(g);
    // This cell is well inside the band, so it is the store code alone that rules it out.
    g.map(40, 40) = FromCode(3);
    const Pair onStore[] = {{40, 40}};
    EXPECT_EQ(g.MakeSpawners(1, onStore), 0);
}

// The spawner's tunnel reaches the path network: the spawner and the start share one open area.
TEST(LevelGenerator, FullLevelJoinsSpawnersAndStoresToThePath) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LevelGenerator g = Standard();
        Random::Seed(seed);
        g.makeVirtualLevel();
        ASSERT_FALSE(g.map.empty());
        Grid<unsigned char> seen(g.rows, g.cols, 0);
        std::queue<Pair> open;
        open.push({50, 50});
        seen(50, 50) = 1;
        while (!open.empty()) {
            const Pair p = open.front();
            open.pop();
            // Single-cell steps, since stores and tunnels need not follow the 2 x 2 lattice.
            // Anything but wall can be crossed, store and spawner cells included.
            for (const Pair d : {Pair(-1, 0), Pair(1, 0), Pair(0, -1), Pair(0, 1)}) {
                const int r = p.x + d.x, c = p.y + d.y;
                if (!g.map.Contains(r, c) || seen(r, c) || g.map(r, c) == LC::Wall) continue;
                seen(r, c) = 1;
                open.push({r, c});
            }
        }
        int spawners = 0;
        std::vector<int> stores;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c) {
                const int code = Code(g.map(r, c));
                // Codes 0 and 1 are path and wall; 2 is a spawner and anything higher a store.
                if (code < 2) continue;
                EXPECT_TRUE(seen(r, c)) << "code " << code << " at " << r << ", " << c;
                if (code == 2)
                    ++spawners;
                else
                    stores.push_back(code);
            }
        EXPECT_EQ(spawners, 4) << "seed " << seed;
        // Sorting brings equal codes together, which adjacent_find needs to detect a repeat.
        std::sort(stores.begin(), stores.end());
        EXPECT_TRUE(std::adjacent_find(stores.begin(), stores.end()) == stores.end())
            << "each store kind at most once";
        // A store overwritten by later digging would leave fewer codes in the grid than the
        // counter says.
        EXPECT_EQ(int(stores.size()), g.storesCreated);
        // Border rows and columns stay wall: nothing digs beyond row 1 or rows - 2.
        for (int i = 0; i < g.rows; ++i) {
            EXPECT_EQ(g.map(0, i), LC::Wall);
            EXPECT_EQ(g.map(i, g.cols - 1), LC::Wall);
        }
    }
}

TEST(LevelGenerator, RefusesConfigurationsThatCannotGenerate) {
    struct Case {
        std::function<void(LevelGenerator&)> change;
        std::string expected;  // part of the message
    };
    // One setting is spoiled per case. For pathNumber, even a 100 by 100 grid holds only 2500
    // blocks of 2 x 2, so a target of 5000 could never be met.
    const std::vector<Case> cases = {
        {[](LevelGenerator& g) { g.storesToCreate = 12; },
         "storesToCreate (12) is larger than numberOfStores (11)"},
        {[](LevelGenerator& g) { g.rows = 101; }, "at most 100 rows"},
        {[](LevelGenerator& g) { g.startX = 48; }, "start cell"},
        {[](LevelGenerator& g) { g.pathNumber = 5000; }, "pathNumber 5000"},
        {[](LevelGenerator& g) { g.branchLength = -1; }, "branchLength -1"},
    };
    for (const Case& k : cases) {
        LevelGenerator g = Standard();
        // The unchanged settings must pass first, so that the message below can come only from the
        // change.
        EXPECT_EQ(g.CheckConfiguration(), "");
        k.change(g);
        EXPECT_NE(g.CheckConfiguration().find(k.expected), std::string::npos)
            << g.CheckConfiguration();
        LogCapture log;
        // A refused configuration does not throw: the map stays empty and the reason goes to the
        // log, so callers have to check the map.
        g.makeVirtualLevel();
        EXPECT_TRUE(g.map.empty());
        EXPECT_TRUE(log.ContainsSubstring("Cannot generate a level"));
    }
}

}  // namespace
}  // namespace quarrow
