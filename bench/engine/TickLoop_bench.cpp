// The cost of one tick for N objects with one small component each.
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
    state.counters["s_per_component"] = benchmark::Counter(
        double(state.iterations() * state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickLoop)->Arg(1000)->Arg(10000);
}  // namespace
