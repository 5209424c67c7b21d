#include "enemies/PathfindingGrid.h"

#include <gtest/gtest.h>

#include "enemies/LiteralPathfinding.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

using GridPoint = PathfindingGrid::GridPoint;
using Cell = PathfindingGrid::Cell;

PathfindingGrid Open100() {
    PathfindingGrid g;
    g.CreateTables(100, 100, -50, -50);
    return g;
}

TEST(PathfindingGrid, OpenGridStepsAndHeadings) {
    PathfindingGrid g = Open100();
    const GridPoint player(50, 50);
    g.UpdatePlayers(std::span(&player, 1));
    const Cell straight = g.GetCellDetails(GridPoint(52, 50));
    EXPECT_EQ(straight.distance, 2.0f);
    EXPECT_EQ(straight.parent, GridPoint(51, 50));
    EXPECT_EQ(straight.direction, -90.0f);
    const Cell diagonal = g.GetCellDetails(GridPoint(51, 51));
    EXPECT_EQ(diagonal.distance, 1.414f);
    EXPECT_EQ(diagonal.direction, 225.0f);
    const Cell own = g.GetCellDetails(player);
    EXPECT_EQ(own.distance, 0.0f);
    EXPECT_EQ(own.parent, player);
    EXPECT_EQ(own.closestPlayer, 0);
    // Every heading of the neighbour table, read back from the player's eight neighbours.
    struct Case {
        GridPoint at;
        float heading;
    };
    for (const Case k : {Case{{49, 50}, 90.0f}, Case{{50, 51}, 180.0f}, Case{{51, 50}, -90.0f},
                         Case{{50, 49}, 0.0f}, Case{{49, 49}, 45.0f}, Case{{49, 51}, 135.0f},
                         Case{{51, 49}, 315.0f}})
        EXPECT_EQ(g.GetCellDetails(k.at).direction, k.heading) << k.at.x << ", " << k.at.z;
}

TEST(PathfindingGrid, DiagonalNeverCutsACorner) {
    PathfindingGrid g = Open100();
    ASSERT_TRUE(g.AddObstacle(GridPoint(51, 50), 1));
    const GridPoint player(50, 50);
    g.UpdatePlayers(std::span(&player, 1));
    const Cell c = g.GetCellDetails(GridPoint(51, 51));
    EXPECT_EQ(c.distance, 2.0f);
    EXPECT_EQ(c.parent, GridPoint(50, 51));
    EXPECT_EQ(c.direction, -90.0f);
    const Cell wall = g.GetCellDetails(GridPoint(51, 50));
    EXPECT_EQ(wall.distance, PathfindingGrid::kUnreached);
    EXPECT_EQ(wall.parent, GridPoint(-1, -1));
}

TEST(PathfindingGrid, EqualDistanceKeepsTheFirstPlayer) {
    PathfindingGrid g = Open100();
    const GridPoint players[] = {{40, 50}, {60, 50}};
    g.UpdatePlayers(players);
    const Cell middle = g.GetCellDetails(GridPoint(50, 50));
    EXPECT_EQ(middle.distance, 10.0f);
    EXPECT_EQ(middle.closestPlayer, 0);
    EXPECT_EQ(middle.parent, GridPoint(49, 50));
    EXPECT_EQ(g.GetCellDetails(GridPoint(51, 50)).closestPlayer, 1);
}

TEST(PathfindingGrid, RebuildsOnlyWhenAPlayerChangesCell) {
    PathfindingGrid g = Open100();
    GridPoint players[] = {{40, 50}, {60, 50}};
    g.UpdatePlayers(players);
    // Marks that only a rebuild of the cell's player would wipe.
    g.cellDetails(10, 10).distance = 123.0f;  // led to by player 0
    g.cellDetails(10, 90).distance = 456.0f;  // led to by player 1
    ASSERT_EQ(g.GetCellDetails(GridPoint(90, 10)).closestPlayer, 1);
    g.UpdatePlayers(players);
    EXPECT_EQ(g.cellDetails(10, 10).distance, 123.0f);
    EXPECT_EQ(g.cellDetails(10, 90).distance, 456.0f);

    players[1] = GridPoint(61, 50);  // player 1 moves: only its part is searched again
    g.UpdatePlayers(players);
    EXPECT_EQ(g.cellDetails(10, 10).distance, 123.0f);
    EXPECT_NE(g.cellDetails(10, 90).distance, 456.0f);
}

TEST(PathfindingGrid, AliveCountChangeClearsEverythingAndReseedsIndexZero) {
    PathfindingGrid g = Open100();
    const GridPoint two[] = {{40, 50}, {60, 50}};
    g.UpdatePlayers(two);
    g.cellDetails(10, 10).distance = 123.0f;  // player 0's part
    g.cellDetails(10, 90).distance = 456.0f;  // player 1's part
    const GridPoint three[] = {{40, 50}, {60, 50}, {50, 90}};
    g.UpdatePlayers(three);
    EXPECT_EQ(g.previousAlivePlayers, 3);
    // Index 0 searched again from scratch although it did not move.
    EXPECT_EQ(g.GetCellDetails(GridPoint(10, 10)).closestPlayer, 0);
    EXPECT_NE(g.cellDetails(10, 10).distance, 123.0f);
    // Index 1 did not move: its old part was wiped, then refilled by index 0's search.
    EXPECT_EQ(g.GetCellDetails(GridPoint(90, 10)).closestPlayer, 0);
    EXPECT_EQ(g.GetCellDetails(GridPoint(61, 50)).closestPlayer, 0);
    // Index 2 is new: searched from its cell.
    EXPECT_EQ(g.GetCellDetails(GridPoint(50, 90)).distance, 0.0f);
    EXPECT_EQ(g.GetCellDetails(GridPoint(50, 90)).closestPlayer, 2);
}

TEST(PathfindingGrid, PlayerOutsideTheGridStartsNoSearch) {
    PathfindingGrid g = Open100();
    const GridPoint inside(50, 50);
    g.UpdatePlayers(std::span(&inside, 1));
    const auto before = g.cellDetails;
    const GridPoint outside[] = {GridPoint(100, 50)};
    g.UpdatePlayers(outside);
    EXPECT_EQ(g.cellDetails, before);
    EXPECT_EQ(g.playerPos[0], inside);

    PathfindingGrid fresh = Open100();
    const GridPoint far[] = {GridPoint(-1, 20), GridPoint(20, 20)};
    fresh.UpdatePlayers(far);
    EXPECT_EQ(fresh.GetCellDetails(GridPoint(20, 20)).closestPlayer, 1);
    EXPECT_EQ(fresh.GetCellDetails(GridPoint(25, 20)).distance, 5.0f);
}

TEST(PathfindingGrid, GameToGridFloorsTowardMinusInfinity) {
    PathfindingGrid g = Open100();
    EXPECT_EQ(g.GameToGrid(-0.5f, 0.0f), GridPoint(49, 50));
    EXPECT_EQ(g.GameToGrid(-50.0f, 49.99f), GridPoint(0, 99));
    EXPECT_FALSE(g.IsValid(g.GameToGrid(50.0f, 0.0f)));
    EXPECT_FALSE(g.IsValid(g.GameToGrid(std::nanf(""), 1e30f)));  // saturates, never wraps
    EXPECT_FALSE(g.AddObstacle(GridPoint(-1, 0), 1));
}

// A player squeezed into a wall cell is searched for from the free neighbour nearest them, so the
// field leads round to where they can be reached, not into the wall.
TEST(PathfindingGrid, APlayerInsideAWallIsSearchedForFromTheNearestFreeCell) {
    PathfindingGrid g = Open100();
    for (int x = 40; x <= 60; ++x) g.AddObstacle(GridPoint(x, 50), 1);  // world z 0 to 1
    g.AddObstacle(GridPoint(50, 51), 1);
    struct Case {
        float x, z;
        GridPoint from;
    } const cases[] = {
        {0.5f, 0.1f, GridPoint(50, 49)},    // in blocked (50, 50), near its low side: below it
        {0.9f, 0.95f, GridPoint(51, 51)},   // near its high corner, (50, 51) blocked: beside it
        {0.5f, -0.5f, GridPoint(50, 49)},   // a free cell is the player's own
        {70.0f, 0.5f, GridPoint(120, 50)},  // off the grid: as it is
    };
    for (const Case& c : cases) EXPECT_EQ(g.SearchCellOf(c.x, c.z), c.from) << c.x << ", " << c.z;
    // Walled in all round: its own cell, the only one that names it.
    PathfindingGrid boxed = Open100();
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) boxed.AddObstacle(GridPoint(50 + dx, 50 + dz), 1);
    EXPECT_EQ(boxed.SearchCellOf(0.5f, 0.5f), GridPoint(50, 50));
}

// Random grids with walls, several players moving over several frames, players joining and
// leaving: the whole field must equal the literal version's after every frame.
TEST(PathfindingGrid, MatchesTheLiteralOrderedMapVersion) {
    Random::Seed(99);
    for (int trial = 0; trial < 60; ++trial) {
        const int rows = Random::Range(5, 40), cols = Random::Range(5, 40);
        PathfindingGrid fast;
        fast.CreateTables(rows, cols, -cols / 2, -rows / 2);
        test::LiteralPathfinding literal(rows, cols);
        const float density = Random::Value() * 0.4f;
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < cols; ++x)
                if (Random::Value() < density) {
                    fast.AddObstacle(GridPoint(x, z), 1 + Random::Range(0, 3));
                    literal.obstacle[z][x] = fast.obstacleMap(z, x);
                }
        std::vector<GridPoint> players;
        for (int frame = 0; frame < 12; ++frame) {
            // Players join, leave, move or stay; now and then one stands outside the grid.
            if (players.size() < 4 && Random::Range(0, 3) == 0)
                players.emplace_back(Random::Range(0, cols), Random::Range(0, rows));
            if (!players.empty() && Random::Range(0, 6) == 0)
                players.erase(players.begin() + Random::Range(0, int(players.size())));
            for (GridPoint& p : players) {
                if (Random::Range(0, 2) == 0) continue;
                p = Random::Range(0, 10) == 0
                        ? GridPoint(-3, Random::Range(0, rows))
                        : GridPoint(Random::Range(0, cols), Random::Range(0, rows));
            }
            fast.UpdatePlayers(players);
            literal.Frame(players);
            for (int z = 0; z < rows; ++z)
                for (int x = 0; x < cols; ++x)
                    ASSERT_EQ(fast.cellDetails(z, x), literal.cells[z][x])
                        << "trial " << trial << " frame " << frame << " cell " << x << ", " << z;
            ASSERT_EQ(fast.previousAlivePlayers, literal.previousAlivePlayers);
        }
    }
}

// Narrow grids, where most cells lie on the edge or next to it: every start cell of each size,
// with and without walls, against the literal version.
TEST(PathfindingGrid, NarrowGridsMatchTheLiteralVersion) {
    Random::Seed(3);
    struct Size {
        int rows, cols;
    };
    for (const Size size : {Size{1, 1}, Size{1, 6}, Size{6, 1}, Size{2, 2}, Size{3, 3}, Size{3, 8},
                            Size{8, 3}, Size{4, 4}, Size{4, 5}}) {
        for (const float density : {0.0f, 0.3f}) {
            PathfindingGrid fast;
            fast.CreateTables(size.rows, size.cols, 0, 0);
            test::LiteralPathfinding literal(size.rows, size.cols);
            for (int z = 0; z < size.rows; ++z)
                for (int x = 0; x < size.cols; ++x)
                    if (Random::Value() < density) {
                        fast.AddObstacle(GridPoint(x, z), 1);
                        literal.obstacle[std::size_t(z)][std::size_t(x)] = 1;
                    }
            for (int z = 0; z < size.rows; ++z)
                for (int x = 0; x < size.cols; ++x) {
                    const GridPoint players[] = {GridPoint(x, z)};
                    fast.UpdatePlayers(players);
                    literal.Frame(players);
                    for (int cz = 0; cz < size.rows; ++cz)
                        for (int cx = 0; cx < size.cols; ++cx)
                            ASSERT_EQ(fast.cellDetails(cz, cx),
                                      literal.cells[std::size_t(cz)][std::size_t(cx)])
                                << size.rows << "x" << size.cols << " from " << x << ", " << z
                                << " cell " << cx << ", " << cz;
                }
        }
    }
}

// Searches without a clearing (UpdateMap) between frames: cells change hands back and forth, and
// a later clearing must still wipe exactly the cells each player holds.
TEST(PathfindingGrid, DirectSearchesBetweenFramesMatchTheLiteralVersion) {
    Random::Seed(7);
    PathfindingGrid fast;
    fast.CreateTables(8, 9, 0, 0);
    test::LiteralPathfinding literal(8, 9);
    for (const GridPoint w : {GridPoint(4, 3), GridPoint(4, 4), GridPoint(2, 6)}) {
        fast.AddObstacle(w, 1);
        literal.obstacle[std::size_t(w.z)][std::size_t(w.x)] = 1;
    }
    std::vector<GridPoint> players = {{0, 0}, {8, 7}, {3, 3}};
    for (int round = 0; round < 200; ++round) {
        const GridPoint src(Random::Range(0, 9), Random::Range(0, 8));
        const int player = Random::Range(0, 3);
        if (round % 10 == 9) {
            players[std::size_t(player)] = src;
            fast.UpdatePlayers(players);
            literal.Frame(players);
        } else {
            fast.UpdateMap(src, player);
            literal.UpdateMap(src, player);
        }
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(fast.cellDetails(z, x), literal.cells[std::size_t(z)][std::size_t(x)])
                    << "round " << round << " cell " << x << ", " << z;
    }
}

}  // namespace
}  // namespace quarrow
