// The flow field against the literal ordered-map search it must match, both timed in the same
// iterations so that a loaded machine slows them alike: counters ours_us, literal_us and ratio
// (literal / ours; the goal is 3 or more in every case). Grids of the game's own size from
// data/level.toml; the levels are generated with its generator values (path target and all).
//   Rebuild:       the alive count changed: every cell cleared and searched again from one player
//   StepOneOfFour: four players alive, one steps into the next cell (the common case in play);
//                  the four take turns
// on an open grid, with 20% random walls, and on generated levels (seeds 1 to 20). After the
// run the two fields are compared cell for cell; a difference fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>

#include "enemies/LiteralPathfinding.h"
#include "enemies/PathfindingGrid.h"
#include "match/LevelConfig.h"
#include "platform/core/Random.h"

namespace {
using namespace quarrow;
using GridPoint = PathfindingGrid::GridPoint;
using Clock = std::chrono::steady_clock;

const LevelGenerator& Settings() {
    static const LevelGenerator settings =
        LoadLevelConfig(QUARROW_DATA_DIR "/level.toml").generator;
    return settings;
}

constexpr int kOpen = -1, kWalls = 0;  // case arguments; 1 and up: a generated level's seed

struct Layout {
    int rows = 0, cols = 0;
    std::vector<GridPoint> walls;
    GridPoint players[4];  // each with a free cell to its +X side (where it steps to and fro)
};

// Walls: none, 20% at random, or a generated level's walls and store counters on the same
// placement as in the game (level cell (r, c) on pathfinding cell (c - 1, r - 1)).
Layout MakeLayout(int which) {
    LevelGenerator g = Settings();
    Layout l{g.rows, g.cols, {}, {}};
    Random::Seed(std::uint64_t(which + 42));
    std::vector<std::uint8_t> blocked(std::size_t(l.rows * l.cols), 0);
    if (which >= 1) {
        g.makeVirtualLevel();
        for (int r = 1; r < g.rows; ++r)
            for (int c = 1; c < g.cols; ++c) {
                const int code = Code(g.map(r, c));
                if (code == 1 || code >= 3) blocked[std::size_t((r - 1) * l.cols + c - 1)] = 1;
            }
    } else if (which == kWalls) {
        for (std::uint8_t& b : blocked) b = Random::Value() < 0.2f;
    }
    auto free = [&](int x, int z) {
        return x >= 0 && x < l.cols && z >= 0 && z < l.rows &&
               !blocked[std::size_t(z * l.cols + x)];
    };
    // Player 0 where players appear (the level's start), the others anywhere free.
    GridPoint start(g.startX - g.topLeftX, g.startZ - g.topLeftZ);
    for (GridPoint& p : l.players) {
        while (!free(start.x, start.z) || !free(start.x + 1, start.z))
            start = GridPoint(Random::Range(0, l.cols - 1), Random::Range(0, l.rows));
        p = start;
        start = GridPoint(-1, -1);
    }
    for (int z = 0; z < l.rows; ++z)
        for (int x = 0; x < l.cols; ++x)
            if (blocked[std::size_t(z * l.cols + x)]) l.walls.emplace_back(x, z);
    return l;
}

struct Fields {
    PathfindingGrid ours;
    test::LiteralPathfinding literal;
    explicit Fields(const Layout& l) : literal(l.rows, l.cols) {
        ours.CreateTables(l.rows, l.cols, Settings().topLeftX, Settings().topLeftZ);
        for (const GridPoint w : l.walls) {
            ours.AddObstacle(w, 1);
            literal.obstacle[std::size_t(w.z)][std::size_t(w.x)] = 1;
        }
    }
    bool Same() const {
        for (int z = 0; z < ours.gridRows; ++z)
            for (int x = 0; x < ours.gridCols; ++x)
                if (!(ours.cellDetails(z, x) == literal.cells[std::size_t(z)][std::size_t(x)]))
                    return false;
        return true;
    }
};

// Times one frame of each version, prepare giving the player cells (kept between frames).
template <class Prepare>
void Race(benchmark::State& state, Fields& pair, Prepare prepare) {
    double ours = 0, literal = 0;
    std::vector<GridPoint> cells;
    for (auto _ : state) {
        prepare(pair, cells);
        const auto t0 = Clock::now();
        pair.ours.UpdatePlayers(cells);
        const auto t1 = Clock::now();
        pair.literal.Frame(cells);
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        ours += a;
        literal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["literal_us"] = literal / n * 1e6;
    state.counters["ratio"] = literal / ours;
    if (!pair.Same()) state.SkipWithError("the field differs from the literal search");
}

void BM_Rebuild(benchmark::State& state) {
    const Layout l = MakeLayout(int(state.range(0)));
    Fields pair(l);
    Race(state, pair, [&](Fields& p, std::vector<GridPoint>& cells) {
        p.ours.previousAlivePlayers = p.literal.previousAlivePlayers = 0;
        cells.assign(l.players, l.players + 1);
    });
}

void BM_StepOneOfFour(benchmark::State& state) {
    const Layout l = MakeLayout(int(state.range(0)));
    Fields pair(l);
    std::vector<GridPoint> start(l.players, l.players + 4);
    pair.ours.UpdatePlayers(start);
    pair.literal.Frame(start);
    int step = 0;
    Race(state, pair, [&](Fields&, std::vector<GridPoint>& cells) {
        // Out to the +X neighbour on the first round, back on the next: one move a frame.
        const int who = step % 4, away = ((step / 4) & 1) ^ 1;
        ++step;
        if (cells.empty()) cells = start;
        cells[std::size_t(who)].x = start[std::size_t(who)].x + away;
    });
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgName("level")->Arg(kOpen)->Arg(kWalls);
    for (int seed = 1; seed <= 20; ++seed) b->Arg(seed);
    b->UseManualTime()->MinTime(0.2)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Rebuild)->Apply(Cases);
BENCHMARK(BM_StepOneOfFour)->Apply(Cases);

}  // namespace
