// One full rebuild of the flow field on a 100 x 100 grid (the alive count changed: every cell is
// cleared and searched again from the player), open, with 20% walls and on a generated random
// level (argument 0, 20, 100), for the game's search and for the literal ordered-map version it
// must match, in the same run.
#include <benchmark/benchmark.h>

#include "enemies/LiteralPathfinding.h"
#include "enemies/PathfindingGrid.h"
#include "match/LevelGenerator.h"
#include "platform/core/Random.h"

namespace {
using namespace quarrow;
using GridPoint = PathfindingGrid::GridPoint;

constexpr int kSize = 100;

// Walls by density, the same for both versions; the player's cell stays free. Density 100
// stands for a generated random level instead: its walls and store counters, on the same
// placement as in the game (level cell (r, c) on pathfinding cell (c - 1, r - 1)).
std::vector<GridPoint> Walls(float density) {
    Random::Seed(42);
    if (density >= 1.0f) {
        LevelGenerator g;
        g.numberOfStores = g.storesToCreate = 11;
        g.branchLength = 6;
        g.makeVirtualLevel();
        std::vector<GridPoint> walls;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c) {
                const int code = Code(g.map(r, c));
                if ((code == 1 || code >= 3) && r >= 1 && c >= 1) walls.emplace_back(c - 1, r - 1);
            }
        return walls;
    }
    std::vector<GridPoint> walls;
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x)
            if (Random::Value() < density && !(x == 50 && z == 50)) walls.emplace_back(x, z);
    return walls;
}

void BM_Rebuild(benchmark::State& state) {
    PathfindingGrid grid;
    grid.CreateTables(kSize, kSize, -50, -50);
    for (const GridPoint w : Walls(float(state.range(0)) / 100.0f)) grid.AddObstacle(w, 1);
    const GridPoint player(50, 50);
    for (auto _ : state) {
        grid.previousAlivePlayers = 0;  // a change of the alive count: rebuild everything
        grid.UpdatePlayers(std::span(&player, 1));
        benchmark::DoNotOptimize(grid.cellDetails.data());
    }
}
BENCHMARK(BM_Rebuild)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RebuildLiteral(benchmark::State& state) {
    test::LiteralPathfinding grid(kSize, kSize);
    for (const GridPoint w : Walls(float(state.range(0)) / 100.0f)) grid.obstacle[w.z][w.x] = 1;
    const GridPoint player(50, 50);
    for (auto _ : state) {
        grid.previousAlivePlayers = 0;
        grid.Frame(std::span(&player, 1));
        benchmark::DoNotOptimize(grid.cells.data());
    }
}
BENCHMARK(BM_RebuildLiteral)->Arg(0)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// A player stepping into the next cell with four players alive: only that player's part is
// cleared and searched again (the common case while playing).
void BM_StepOneOfFour(benchmark::State& state) {
    PathfindingGrid grid;
    grid.CreateTables(kSize, kSize, -50, -50);
    for (const GridPoint w : Walls(0.2f)) grid.AddObstacle(w, 1);
    GridPoint players[] = {{50, 50}, {20, 20}, {80, 20}, {20, 80}};
    for (const GridPoint p : players) grid.AddObstacle(p, 0);
    grid.UpdatePlayers(players);
    int step = 0;
    for (auto _ : state) {
        players[0] = GridPoint(50 + (step++ & 1), 50);
        grid.AddObstacle(players[0], 0);
        grid.UpdatePlayers(players);
    }
}
BENCHMARK(BM_StepOneOfFour)->Unit(benchmark::kMicrosecond);

}  // namespace
