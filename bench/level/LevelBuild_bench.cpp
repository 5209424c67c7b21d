// The random level's cost on the host at scene load and at each level change: generating the
// 100 x 100 grid, encoding it for the shared state, decoding it (as a client does) and building
// its objects from the game's real templates; then clearing it, and one game tick with it built.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "match/LevelMaker.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/LevelTemplates.h"

namespace {
using namespace quarrow;

constexpr int kChangeTicks = 40;     // a change is over well within these
constexpr double kTickGoalMs = 8.0;  // no tick of a change longer than this

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Level {
    Engine engine;
    LevelMaker* maker;
    Level() {
        Log::SetPrintEnabled(false);
        RegisterLevelTemplates(engine);
        maker = CreateLevelObjects(engine).GetComponent<LevelMaker>();
        maker->premadeLevels[0]->SetActive(true);
        engine.Step();
    }
    // Clears inside a tick, as the game does: the objects go together at the end of it.
    void ClearInTick() {
        const Engine::HookId hook = engine.AddHook(Phase::LateUpdate, [&] { maker->ClearLevel(); });
        engine.Step();
        engine.RemoveHook(hook);
    }
};

void BM_GenerateEncodeDecodeBuild(benchmark::State& state) {
    Level l;
    std::uint64_t seed = 1;
    double objects = 0;
    for (auto _ : state) {
        Random::Seed(seed++);
        l.maker->makeVirtualLevel();
        const auto text = LevelMaker::MakeSyncableLevel(l.maker->map, l.maker->rows, l.maker->cols);
        l.maker->map = *LevelMaker::getSyncableLevel(text, l.maker->rows, l.maker->cols);
        l.maker->GenerateLevel();
        objects += double(l.maker->currentLevelObjects.size());
        state.PauseTiming();
        l.ClearInTick();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects / double(state.iterations());  // per level, on average
}
BENCHMARK(BM_GenerateEncodeDecodeBuild)->Unit(benchmark::kMillisecond);

void BM_Generate(benchmark::State& state) {
    Level l;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        Random::Seed(seed++);
        l.maker->makeVirtualLevel();
        benchmark::DoNotOptimize(l.maker->map);
    }
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMicrosecond);

void BM_EncodeDecode(benchmark::State& state) {
    Level l;
    Random::Seed(1);
    l.maker->makeVirtualLevel();
    for (auto _ : state) {
        const auto text = LevelMaker::MakeSyncableLevel(l.maker->map, l.maker->rows, l.maker->cols);
        benchmark::DoNotOptimize(LevelMaker::getSyncableLevel(text, l.maker->rows, l.maker->cols));
    }
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond);

// Clearing a built level inside a tick, as the match manager does at a level change; its objects
// go at the end of that tick.
void BM_ClearLevel(benchmark::State& state) {
    Level l;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Random::Seed(seed++);
        l.maker->makeVirtualLevel();
        l.maker->GenerateLevel();
        l.engine.Step();
        const Engine::HookId hook =
            l.engine.AddHook(Phase::LateUpdate, [&] { l.maker->ClearLevel(); });
        state.ResumeTiming();
        l.engine.Step();
        state.PauseTiming();
        l.engine.RemoveHook(hook);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearLevel)->Unit(benchmark::kMillisecond);

// A game tick with the random level built (no players or enemies): what the level's objects
// cost the engine and physics every frame.
void BM_TickWithLevel(benchmark::State& state) {
    Level l;
    Random::Seed(1);
    l.maker->makeVirtualLevel();
    l.maker->GenerateLevel();
    l.engine.Step(2);
    for (auto _ : state) l.engine.Step();
}
BENCHMARK(BM_TickWithLevel)->Unit(benchmark::kMicrosecond);

// A whole change of the random level as the host makes it (the old objects destroyed and the
// new ones built over ticks) and the ticks after it until the new objects have all started:
// the longest of those ticks (the benchmark's time) against the 8 ms a tick may take; counters
// worst_tick_ms (of every change run), worst_tick_cpu_ms (the same in the tick's own CPU time,
// steadier on a shared machine), longest_over_goal (1 or less meets the goal), ticks.
void BM_LevelChangeLongestTick(benchmark::State& state) {
    Level l;
    std::uint64_t seed = 1;
    Random::Seed(seed);
    l.maker->makeVirtualLevel();
    l.maker->GenerateLevel();
    l.engine.Step(3);
    double longest = 0, worstOfAll = 0, longestCpu = 0;
    int ticks = 0, ticksOfChange = 0;
    for (auto _ : state) {
        Random::Seed(++seed);
        const Engine::HookId hook = l.engine.AddHook(Phase::LateUpdate, [&] {
            l.maker->ChangeLevelGradually();
            l.maker->makeVirtualLevel();
            benchmark::DoNotOptimize(
                LevelMaker::MakeSyncableLevel(l.maker->map, l.maker->rows, l.maker->cols));
        });
        longest = 0;
        int changeTicks = 0;
        for (int t = 0; t < kChangeTicks; ++t) {
            if (t > 0 && l.maker->changingLevel()) changeTicks = t + 1;  // and the starts after
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = ThreadCpuMs();
            l.engine.Step();
            longestCpu = std::max(longestCpu, ThreadCpuMs() - cpu0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            longest = std::max(longest, ms);
            if (t == 0) l.engine.RemoveHook(hook);
            ++ticks;
        }
        worstOfAll = std::max(worstOfAll, longest);
        ticksOfChange = std::max(ticksOfChange, changeTicks + 1);
        state.SetIterationTime(longest / 1000.0);
    }
    state.counters["worst_tick_ms"] = worstOfAll;
    state.counters["goal_ms"] = kTickGoalMs;
    // The tick's own CPU time: what the tick costs with the machine to itself.
    state.counters["worst_tick_cpu_ms"] = longestCpu;
    state.counters["longest_over_goal"] = worstOfAll / kTickGoalMs;  // at most 1 meets it
    state.counters["ticks"] = ticksOfChange;
}
BENCHMARK(BM_LevelChangeLongestTick)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
