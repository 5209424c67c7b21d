// One game tick on the host with 200 live zombies hunting four players on a generated random
// level: the flow-field rebuilds of the players who changed cell, every zombie's steering and
// attacks, physics with the crowd and the walls, and the network's send of the enemies' states.
// Argument 0: the players walk (each changes cell every few ticks); 1: all four change cell in
// every tick (the rebuild worst case).
#include <benchmark/benchmark.h>

#include <vector>

#include "enemies/EnemyPathfinding.h"
#include "enemies/NetworkedObject.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "net/EntityBehaviour.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/LevelTemplates.h"

namespace {
using namespace quarrow;
using GridPoint = PathfindingTypes::GridPoint;

class StandInPlayer : public EntityBehaviour<PlayerState> {};

struct HostWorld {
    Engine engine;
    InGameManager* manager = nullptr;
    EnemyPathfinding* grid = nullptr;
    std::vector<GameObject*> players;
    std::vector<GridPoint> open;  // walkable cells

    HostWorld() {
        Log::SetPrintEnabled(false);
        Random::Seed(7);
        RegisterLevelTemplates(engine);
        RegisterEnemyTemplates(engine);
        engine.RegisterTemplate("StandInPlayer", [](GameObject& o) {
            o.tag = "Player";
            o.AddComponent<StandInPlayer>();
        });
        IntersceneGlobal::Create(engine);
        GameObject& m = CreateLevelObjects(engine);
        manager = m.GetComponent<InGameManager>();
        manager->beganGame = true;
        grid = m.GetComponent<EnemyPathfinding>();
        LevelMaker& maker = *m.GetComponent<LevelMaker>();
        maker.premadeLevels[0]->SetActive(true);
        maker.makeVirtualLevel();
        maker.GenerateLevel();
        InstallNetSession(engine).StartSinglePlayer();
        engine.Step(2);  // the walls register their footprints
        for (int z = 0; z < grid->gridRows; ++z)
            for (int x = 0; x < grid->gridCols; ++x)
                if (grid->obstacleMap(z, x) == 0) open.emplace_back(x, z);
        for (int i = 0; i < 4; ++i) {
            GameObject* p = engine.Instantiate("StandInPlayer", At(Pick()));
            NetEntity::AttachLocal(*p);
            manager->AddPlayer(*p);
            players.push_back(p);
        }
        for (int i = 0; i < 200; ++i) {
            GameObject* z = CreateNetworked(engine, "Zombie", {});
            z->transform().SetPosition(At(Pick(), -0.25f));
        }
        engine.Step(30);
    }
    GridPoint Pick() { return open[std::size_t(Random::Range(0, int(open.size())))]; }
    glm::vec3 At(GridPoint c, float y = 0.0f) const {
        return {float(grid->topLeftX + c.x) + 0.5f, y, float(grid->topLeftZ + c.z) + 0.5f};
    }
};

void BM_HostTick(benchmark::State& state) {
    HostWorld w;
    const bool everyTick = state.range(0) == 1;
    std::vector<GridPoint> home;
    for (GameObject* p : w.players) {
        const glm::vec3 at = p->transform().position();
        home.push_back(w.grid->GameToGrid(at.x, at.z));
    }
    long tick = 0;
    for (auto _ : state) {
        ++tick;
        for (std::size_t i = 0; i < w.players.size(); ++i) {
            // Walking: a step to the next cell every 12 ticks (5 units/s); else every tick.
            const long phase = everyTick ? tick : tick / 12 + long(i) * 3;
            const GridPoint c = home[i];
            const GridPoint next(c.x + int(phase & 1), c.z);
            const bool free = w.grid->IsValid(next) && w.grid->obstacleMap(next.z, next.x) == 0;
            w.players[i]->transform().SetPosition(w.At(free ? next : c));
        }
        w.engine.Step();
    }
    state.counters["enemies"] = double(w.engine.FindAllWithTag("Enemy").size());
}
BENCHMARK(BM_HostTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
