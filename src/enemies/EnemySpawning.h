#pragma once
// Wave spawning: the behaviour of the wave-spawning entity that the host creates when play
// begins. The host queues each round's enemies, creates them one at a time at the registered
// spawners under a cap of live enemies, counts them down as they die and advances the replicated
// round number; every peer copies the round and runs the round banner, whose end queues the
// next round on the host.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "match/Difficulty.h"
#include "net/EntityBehaviour.h"
#include "netmodel/SpawnerState.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class EnemyPathfinding;
class InGameManager;
class IntersceneGlobal;

// One spawn point of the level.
class Spawners {
public:
    std::string name;      // read nowhere; shown in logs
    ObjectRef spawnPoint;  // the spawner's scene object
};

class EnemySpawning : public EntityBehaviour<SpawnerState> {
public:
    static constexpr std::string_view kRegular = "regular";
    static constexpr std::string_view kMega = "mega";

    // Found on creation.
    ComponentRef<InGameManager> inGameManager;
    ComponentRef<EnemyPathfinding> controlScript;  // not used further
    ComponentRef<IntersceneGlobal> intersceneGlobal;

    // Scene data (data/enemies.toml, [EnemySpawner]).
    int mapChangeRound = 5;               // rounds per map
    float initialSpawnDelay = 5.0f;       // seconds before the first spawn; counts down (host)
    int initialZombiesToSpawn = 6;        // regulars of round 1; then of the latest round
    float spawnDelay = 1.0f;              // seconds between two spawns
    glm::vec2 increaseZombieRange{2, 5};  // bounds of the per-round increase, upper excluded
    int hardModeZombieMultiplier = 1;     // per-round factor on Hard (compounds)
    int nightmareModeZombieMultiplier = 2;
    float maxNumZombies = 24.0f;  // cap on live enemies
    float additionalMaxZombiesHardMode = 12.0f;
    // Most entries enemiesToSpawn holds: rounds that end while entries are still queued add to
    // them, and the Hard and Nightmare factors compound, so the queue is bounded.
    int maxQueuedEnemies = 20000;
    std::string zombiePrefab = "Zombie";
    std::string megaZombiePrefab = "Mega_Zombie";
    // The stand-in round banner (until the heads-up display sets EnemyHooks::nextRoundAnimations):
    // seconds from the round change to its middle (the map-change step), and to its end.
    float bannerChangeTime = 1.5f;
    float bannerLength = 3.0f;

    // Running state, per game (the entity lives from the beginning of play to the scene's end).
    std::vector<Spawners> spawners;  // emptied when a level is cleared
    // Round changes since the last map change, on every peer: raised at each round change, back
    // to 1 at the banner's middle one round after the mega round. A copy that attaches late
    // derives it from the round.
    int mapChangeRef = 1;
    int numMapChanges = 1;  // mega enemies per map-change round, before the bonus
    int currentRound = 1;   // as last copied from the replicated state
    float currentSpawnDelayTimer = 0.0f;
    float increaseZombieMin = 0.0f, increaseZombieMax = 0.0f;
    float enemiesAlive = 0.0f;                // host: spawned and not yet dead
    std::vector<std::string> enemiesToSpawn;  // host: "regular" or "mega", still to spawn

    void Awake() override;
    void Attached() override;
    void OnDestroy() override;
    // The spawn loop, on the host.
    void Update() override;

    void SyncCurrentRound();
    void SyncEnemiesLeft();

    // The map-change rule, kept here once for every peer; the round banner only shows it.
    // The banner's middle, once per round change (a second call does nothing): one round after
    // the mega round the count starts again and the random map is replaced.
    void PassBannerMiddle();
    // Since the last banner's middle: the next round change brings a new map (the banner shows
    // the round in red).
    bool NextRoundChangesMap() const { return nextRoundChangesMap_; }
    // This round change replaces the random map (the banner plays its map-change form).
    bool RoundChangeChangesMap() const { return mapChangeRef == mapChangeRound + 1; }
    // An enemy has died (host): counts it down and ends the round at the last one.
    void EnemyDied();
    // The banner has ended: queues the next round (host; other peers return at once).
    void BeginSpawningNextRound();
    // Creates one enemy at a random spawner (host). Null when there is no spawner or the
    // template cannot be created; then nothing is counted.
    GameObject* SpawnEnemy(const std::string& templateName);
    void AddSpawner(Spawners s);
    void ClearSpawners();

    // The lobby's difficulty (Normal without lobby settings).
    quarrow::Difficulty GameDifficulty() const;

    // The scene's active wave spawning, or null: a lookup cheap enough for every frame (the
    // spawners ask until it exists), unlike a search through every object.
    static EnemySpawning* Find(Engine& engine);

private:
    void SpawnOne();
    void Queue(std::string_view kind, long long count);
    void DropGoneSpawners();
    Routine StandInBanner();
    bool bannerMiddleDue_ = false;  // a round change whose banner has not reached its middle
    bool nextRoundChangesMap_ = false;
    bool warnedNoSpawners_ = false;
    bool warnedQueueFull_ = false;
};

}  // namespace quarrow
