// What a ranking and an own rank cost in the database at 1,000,000 entries (QUARROW_BENCH_ENTRIES
// to change), on SQLite and, when QUARROW_TEST_POSTGRES names a server (scripts/with-postgres),
// on PostgreSQL. The SQLite board is kept beside the benchmark and reused; filling takes minutes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "BenchBoard.h"
#include "leaderboard/Storage.h"

namespace quarrow::leaderboard::bench {
namespace {

enum class Engine { Sqlite, Postgres };

int Entries() {
    const char* n = std::getenv("QUARROW_BENCH_ENTRIES");
    return n ? std::atoi(n) : 1'000'000;
}

std::string Address(Engine e) {
    if (e == Engine::Postgres) {
        const char* url = std::getenv("QUARROW_TEST_POSTGRES");
        return url ? url : "";
    }
    const std::filesystem::path dir = QUARROW_BENCH_DATA_DIR;
    std::filesystem::create_directories(dir);
    return (dir / ("leaderboard-" + std::to_string(Entries()) + ".db")).string();
}

// The filled board, opened once per engine per run.
Storage* Board(Engine e) {
    static std::map<Engine, std::unique_ptr<Storage>> boards;
    if (auto it = boards.find(e); it != boards.end()) return it->second.get();
    const std::string address = Address(e);
    if (address.empty()) return nullptr;
    auto store = OpenStorage(address, {1});
    if (store->EntryCount() != Entries()) {
        store.reset();
        FillBoard(address, Entries());
        store = OpenStorage(address, {1});
    }
    return (boards[e] = std::move(store)).get();
}

const StatIndex kHighscore = *FindStat("Highscore");

void BM_Ranking(benchmark::State& state, Engine e) {
    Storage* board = Board(e);
    if (!board)
        return state.SkipWithError("no PostgreSQL server (run through scripts/with-postgres)");
    for (auto _ : state) benchmark::DoNotOptimize(board->Top(kHighscore, int(state.range(0))));
}

// A random player each time: the count above it runs over half the index on average.
void BM_OwnRank(benchmark::State& state, Engine e) {
    Storage* board = Board(e);
    if (!board)
        return state.SkipWithError("no PostgreSQL server (run through scripts/with-postgres)");
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> id(1, Entries());
    for (auto _ : state) benchmark::DoNotOptimize(board->RankOf(id(rng), kHighscore));
}

BENCHMARK_CAPTURE(BM_Ranking, sqlite, Engine::Sqlite)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnRank, sqlite, Engine::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ranking, postgres, Engine::Postgres)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnRank, postgres, Engine::Postgres)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarrow::leaderboard::bench
