// What the players cost the game: a tick with 1 to 4 walking players (movement, health, bars,
// identity, the stand-in weapons, the follow camera, physics), and creating one player (its
// nineteen costumes are built and all but one hidden).
#include <benchmark/benchmark.h>

#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/model/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/PlayerTemplate.h"

namespace {
using namespace quarrow;

struct World {
    Engine engine;
    NetSession* net = nullptr;
    World() {
        Log::SetPrintEnabled(false);  // for the whole run: the session logs as it closes
        InstallInput(engine);
        engine.settings().SetString("username", "bench");
        RegisterPlayerTemplate(engine);
        IntersceneGlobal::Create(engine).costumes["bench"] = 3;
        GameObject& m = engine.CreateObject("InGameManager");
        m.tag = "InGameManager";
        InGameManager& manager = m.AddComponent<InGameManager>();
        manager.startGameDelay = 0.0f;
        manager.EnemySpawningPrefab = "";
        GameObject& cam = engine.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        BuildPlayerSceneObjects(engine);
        net = &InstallNetSession(engine);
        net->StartSinglePlayer();
    }
};

void BM_PlayersTick(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i)
        w.net->Instantiate(PrefabCatalog::Player, {float(i) * 3.0f, 0.0f, 0.0f});
    w.engine.Step(3);
    w.engine.Get<InputState>()->PushKey(Key::W, true);
    int ticks = 0;
    for (auto _ : state) {
        w.engine.Step();
        // Walk back and forth so nobody leaves the physics world's comfortable range.
        if (++ticks % 120 == 0) {
            InputState& in = *w.engine.Get<InputState>();
            const bool up = (ticks / 120) % 2 == 0;
            in.PushKey(Key::W, up);
            in.PushKey(Key::S, !up);
        }
    }
    state.counters["players"] = double(state.range(0));
}
BENCHMARK(BM_PlayersTick)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_CreatePlayer(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        GameObject* p = w.net->Instantiate(PrefabCatalog::Player);
        state.PauseTiming();
        w.net->Destroy(*p);
        w.engine.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreatePlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
