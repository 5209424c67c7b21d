#pragma once
// A small real game scene for enemy tests: the match manager's object with the level maker and
// the pathfinding grid on a 20 x 20 grid (world -10 to 10), the real level and enemy templates,
// a network session (single player, or host or client over an in-memory network), stand-in
// players, and recorded hits on players.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyMovement.h"
#include "enemies/EnemyPathfinding.h"
#include "enemies/EnemySpawning.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "platform/core/Engine.h"

namespace quarrow::test {

struct PlayerHit {
    std::string player;
    float damage;
    std::string source;
};

class EnemyWorld {
public:
    enum class Role { SinglePlayer, Host, Client };
    static constexpr int kRows = 20, kCols = 20, kCorner = -10;

    explicit EnemyWorld(Difficulty difficulty = Difficulty::Normal, Role role = Role::SinglePlayer,
                        std::shared_ptr<MemoryNetwork> network = nullptr);

    Engine engine;
    NetSession* net = nullptr;
    InGameManager* manager = nullptr;
    EnemyPathfinding* pathfinding = nullptr;
    IntersceneGlobal* lobby = nullptr;
    std::vector<PlayerHit> hits;

    // A stand-in player entity (this peer's own), counted as alive from the next frame.
    GameObject& AddPlayer(const std::string& name, glm::vec3 at);
    // A wall on the cell (x, z) of the grid (its obstacle registers on the next frame).
    GameObject& Wall(int x, int z);
    // A spawn point at a world position (registers once wave spawning exists).
    GameObject& Spawner(glm::vec3 at);
    // The wave-spawning entity, with its data values changed by configure before it attaches.
    EnemySpawning& StartWaves(const std::function<void(EnemySpawning&)>& configure = {});
    // Its template "TestWaves" alone (a client builds the host's entity from it).
    void RegisterWaves(const std::function<void(EnemySpawning&)>& configure = {});
    // An enemy of the template at a world position.
    GameObject& SpawnEnemy(const std::string& templateName, glm::vec3 at);

    // World centre of grid cell (x, z).
    static glm::vec3 Cell(int x, int z, float y = 0.0f);
    void Step(int ticks = 1) { engine.Step(ticks); }
    void Seconds(float seconds) { engine.Step(int(seconds * 60.0f + 0.5f)); }
};

// Ticks both worlds together.
void StepBoth(EnemyWorld& a, EnemyWorld& b, int ticks = 1);

}  // namespace quarrow::test
