// The cost of one tick: N objects with one small component each (every one updates), and a
// scene shaped like the game's (a level of thousands of objects whose components never update,
// a few hundred that do, a few dozen with routines running).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {
using namespace quarrow;

class Spinner : public Component {
public:
    void Update() override {
        angle += 90.0f * engine().time().deltaTime;
        transform().localPosition.x = angle * 0.001f;
    }
    float angle = 0.0f;
};

void BM_TickLoop(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) engine.CreateObject("spinner").AddComponent<Spinner>();
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["s_per_component"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickLoop)->Arg(1000)->Arg(10000);

// A wall: data only, no Update.
class Footprint : public Component {
public:
    int cell = 0;
};

class Blinker : public Component {
public:
    void Awake() override { StartRoutine(Blink()); }
    Routine Blink() {
        for (;;) {
            on = !on;
            co_await Wait(0.25f);
        }
    }
    bool on = false;
};

// range(0) walls, 10 in a row under one parent each; 300 updating objects; 40 with routines.
void BM_TickSparse(benchmark::State& state) {
    Engine engine;
    GameObject* row = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        if (i % 10 == 0) row = &engine.CreateObject("row");
        GameObject& wall = engine.CreateObject("wall");
        wall.SetParent(row, false);
        wall.AddComponent<Footprint>().cell = i;
    }
    for (int i = 0; i < 300; ++i) engine.CreateObject("mover").AddComponent<Spinner>();
    for (int i = 0; i < 40; ++i) engine.CreateObject("blinker").AddComponent<Blinker>();
    engine.Step(2);
    for (auto _ : state) engine.Step();
}
BENCHMARK(BM_TickSparse)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
}  // namespace
