/*
 * Builds a running enemy scene in the constructor and gives tests short calls to fill it.
 * Templates, the lobby, the manager object and the damage hook are in place before the network
 * session starts, and one tick runs before the test gets control. Players and waves are then
 * created through that session, while walls and spawn points go straight to the engine.
 */
#include "enemies/EnemyWorld.h"

#include "enemies/EnemyHooks.h"
#include "enemies/NetworkedObject.h"
#include "enemies/RegisterSpawner.h"
#include "match/LevelMaker.h"
#include "net/EntityBehaviour.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PlayerState.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/LevelTemplates.h"

namespace quarrow::test {
namespace {
// A player as far as the enemies care: a PlayerState entity tagged "Player".
class StandInPlayer : public EntityBehaviour<PlayerState> {};
}  // namespace

EnemyWorld::EnemyWorld(Difficulty difficulty, Role role, std::shared_ptr<MemoryNetwork> network) {
    RegisterLevelTemplates(engine);
    RegisterEnemyTemplates(engine);
    engine.RegisterTemplate("StandInPlayer", [](GameObject& o) {
        o.tag = "Player";
        o.AddComponent<StandInPlayer>();
    });
    lobby = &IntersceneGlobal::Create(engine);
    lobby->difficulty = difficulty;

    GameObject& m = engine.CreateObject("InGameManager");
    m.tag = "InGameManager";
    manager = &m.AddComponent<InGameManager>();
    manager->beganGame = true;  // play has begun: tests start the waves themselves
    manager->mapInt = 1;        // a fixed map: round banners never regenerate the level
    LevelMaker& maker = m.AddComponent<LevelMaker>();
    // Size and corner must agree with Cell(), which places grid cells in the world from the same
    // corner constant.
    maker.rows = kRows;
    maker.cols = kCols;
    maker.topLeftX = kCorner;
    maker.topLeftZ = kCorner;
    manager->levelMaker = &maker;
    pathfinding = &m.AddComponent<EnemyPathfinding>();

    // The lambda keeps this, so the world must stay at one address while its engine runs.
    EnemyHooks::Of(engine).damagePlayer = [this](GameObject& p, float damage, std::string_view s) {
        hits.push_back({p.name, damage, std::string(s)});
    };

    net = &InstallNetSession(engine);
    // Host and client dereference network, so they need one passed in; single player leaves the
    // default null untouched.
    switch (role) {
        case Role::SinglePlayer:
            net->StartSinglePlayer();
            break;
        case Role::Host:
            net->StartHost(network->CreateTransport(), "host");
            break;
        case Role::Client:
            net->StartClient(network->CreateTransport(), "host");
            break;
    }
    Step();
}

GameObject& EnemyWorld::AddPlayer(const std::string& name, glm::vec3 at) {
    GameObject* p = net->Instantiate("StandInPlayer", at);
    p->name = name;
    manager->AddPlayer(*p);
    return *p;
}

glm::vec3 EnemyWorld::Cell(int x, int z, float y) {
    // Half a cell is added to reach the centre: cell (0, 0) gives x and z of -9.5, cell (10, 10)
    // gives 0.5.
    return {float(kCorner + x) + 0.5f, y, float(kCorner + z) + 0.5f};
}

GameObject& EnemyWorld::Wall(int x, int z) {
    return *engine.Instantiate("Wall", Cell(x, z));
}

GameObject& EnemyWorld::Spawner(glm::vec3 at) {
    GameObject& s = engine.CreateObject("Spawner");
    s.transform().localPosition = at;
    s.AddComponent<RegisterSpawner>();
    return s;
}

void EnemyWorld::RegisterWaves(const std::function<void(EnemySpawning&)>& configure) {
    // configure is captured by value because the template runs after this call returns; an empty
    // function is skipped, as calling it would throw.
    engine.RegisterTemplate("TestWaves", [configure](GameObject& o) {
        EnemySpawning& s = o.AddComponent<EnemySpawning>();
        if (configure) configure(s);
    });
}

EnemySpawning& EnemyWorld::StartWaves(const std::function<void(EnemySpawning&)>& configure) {
    RegisterWaves(configure);
    return *net->Instantiate("TestWaves")->GetComponent<EnemySpawning>();
}

GameObject& EnemyWorld::SpawnEnemy(const std::string& templateName, glm::vec3 at) {
    GameObject* o = CreateNetworked(engine, templateName, at);
    o->transform().SetPosition(at);  // it hides below the ground when created
    return *o;
}

// Ticks alternate, a first: two ticks run a, b, a, b, so a is at most one tick ahead within the
// loop.
void StepBoth(EnemyWorld& a, EnemyWorld& b, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        a.Step();
        b.Step();
    }
}

}  // namespace quarrow::test
