#include "enemies/EnemySpawning.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyHooks.h"
#include "enemies/EnemyPathfinding.h"
#include "enemies/NetworkedObject.h"
#include "enemies/RoundTally.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {
constexpr float kMegaHeight = 0.2f;

// Where the scene's wave spawning is found (an Engine service).
struct WaveSpawningSlot {
    EnemySpawning* current = nullptr;
};

WaveSpawningSlot& Slot(Engine& engine) {
    if (WaveSpawningSlot* s = engine.Get<WaveSpawningSlot>()) return *s;
    return engine.Provide(std::make_unique<WaveSpawningSlot>());
}

// Hard and Nightmare compound the round's count from round to round; it saturates instead of
// overflowing.
int Saturate(long long n) {
    return int(std::clamp(n, (long long)INT_MIN, (long long)INT_MAX));
}
}  // namespace

EnemySpawning* EnemySpawning::Find(Engine& engine) {
    EnemySpawning* s = Slot(engine).current;
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

void EnemySpawning::Awake() {
    Slot(engine()).current = this;
    GameObject* managerObject = engine().FindWithTag("InGameManager");
    inGameManager = managerObject ? managerObject->GetComponent<InGameManager>()
                                  : engine().FindComponent<InGameManager>();
    controlScript = engine().FindComponent<EnemyPathfinding>();
    intersceneGlobal = IntersceneGlobal::Find(engine());
}

Difficulty EnemySpawning::GameDifficulty() const {
    return intersceneGlobal ? intersceneGlobal->difficulty : Difficulty::Normal;
}

void EnemySpawning::Attached() {
    currentSpawnDelayTimer = spawnDelay;
    increaseZombieMin = increaseZombieRange.x;
    increaseZombieMax = increaseZombieRange.y;
    if (isOwner()) state().SetenemiesLeft(0);
    state().Subscribe("enemiesLeft", [this] { SyncEnemiesLeft(); });
    state().Subscribe("CurrentRound", [this] { SyncCurrentRound(); });
    if (!isOwner()) {
        // A copy that joins a running game takes the count the host holds after this round's
        // banner, instead of counting from 1 the round changes it saw.
        currentRound = std::max(state().CurrentRound(), 1);
        mapChangeRef = (currentRound - 1) % std::max(mapChangeRound, 1) + 1;
        nextRoundChangesMap_ = mapChangeRound > 1 && mapChangeRef == mapChangeRound;
    }
    // Only a spectator (no lobby settings) can have come in after this round began.
    RoundTally::Of(engine()).Start(currentRound, isOwner() || intersceneGlobal);
    const Difficulty d = GameDifficulty();
    if (d == Difficulty::Hard || d == Difficulty::Nightmare)
        maxNumZombies += additionalMaxZombiesHardMode;
    Queue(kRegular, initialZombiesToSpawn);
    // The level maker drops the spawners of a level it clears.
    if (GameObject* managerObject = inGameManager ? &inGameManager->gameObject() : nullptr)
        if (LevelMaker* maker = managerObject->GetComponent<LevelMaker>())
            maker->emptyWaveSpawners = [this] { ClearSpawners(); };
}

void EnemySpawning::OnDestroy() {
    if (Slot(engine()).current == this) Slot(engine()).current = nullptr;
    // The manager's object may already be going with the scene: reach it by tag, not pointer.
    if (GameObject* managerObject = engine().FindWithTag("InGameManager"))
        if (LevelMaker* maker = managerObject->GetComponent<LevelMaker>())
            maker->emptyWaveSpawners = nullptr;
}

// ---------------------------------------------------------------- rounds (every peer)

void EnemySpawning::SyncCurrentRound() {
    // A late copy is told the round it joined in: that is no round change.
    if (state().CurrentRound() <= currentRound) return;
    // A round that ends before the last banner reached its middle: that middle still counts,
    // as of before this change, so the count stays in step.
    PassBannerMiddle();
    currentRound = state().CurrentRound();
    mapChangeRef += 1;
    bannerMiddleDue_ = true;
    RoundTally::Of(engine()).BeginRound(currentRound);
    Log::Infof("Round {}", currentRound);
    if (auto& banner = EnemyHooks::Of(engine()).nextRoundAnimations)
        banner(currentRound);
    else
        StartRoutine(StandInBanner());
}

void EnemySpawning::SyncEnemiesLeft() {
    enemiesAlive = float(state().enemiesLeft());
}

Routine EnemySpawning::StandInBanner() {
    if (auto& extras = EnemyHooks::Of(engine()).roundChangeExtras) extras();
    co_await Wait(bannerChangeTime);
    PassBannerMiddle();
    co_await Wait(std::max(bannerLength - bannerChangeTime, 0.0f));
    BeginSpawningNextRound();
}

void EnemySpawning::PassBannerMiddle() {
    if (!bannerMiddleDue_) return;
    bannerMiddleDue_ = false;
    nextRoundChangesMap_ = mapChangeRound == mapChangeRef;
    if (!nextRoundChangesMap_ && mapChangeRef - 1 == mapChangeRound) {
        mapChangeRef = 1;
        if (inGameManager && inGameManager->mapInt == 0) inGameManager->RemoveObjects();
    }
}

void EnemySpawning::EnemyDied() {
    if (!isOwner()) return;
    enemiesAlive -= 1.0f;
    if (enemiesAlive <= 0.0f) state().SetCurrentRound(currentRound + 1);
}

void EnemySpawning::BeginSpawningNextRound() {
    if (!isOwner()) return;
    const Difficulty d = GameDifficulty();
    const int r = Random::Range(int(increaseZombieMin), int(increaseZombieMax));
    long long n = (long long)initialZombiesToSpawn + r;
    if (d == Difficulty::Hard) n *= hardModeZombieMultiplier;
    if (d == Difficulty::Nightmare) n *= nightmareModeZombieMultiplier;
    initialZombiesToSpawn = Saturate(n);
    Queue(kRegular, initialZombiesToSpawn);
    if (mapChangeRound == mapChangeRef) {
        const int perChange = d == Difficulty::Hard ? 2 : d == Difficulty::Nightmare ? 3 : 1;
        for (int i = 0; i < numMapChanges; ++i) Queue(kMega, perChange);
        numMapChanges += 1;
    }
}

void EnemySpawning::Queue(std::string_view kind, long long count) {
    const long long room =
        std::max(0LL, (long long)maxQueuedEnemies - (long long)enemiesToSpawn.size());
    const long long n = std::clamp(count, 0LL, room);
    if (n < count && !warnedQueueFull_) {
        Log::Warningf("{} enemies are queued already: further ones are not", maxQueuedEnemies);
        warnedQueueFull_ = true;
    }
    enemiesToSpawn.insert(enemiesToSpawn.end(), std::size_t(n), std::string(kind));
}

// ---------------------------------------------------------------- spawning (host)

void EnemySpawning::Update() {
    if (!isOwner()) return;
    // The network's fixed step, once per frame: the same as engine time at a fixed tick.
    if (initialSpawnDelay > 0.0f) {
        initialSpawnDelay -= Time::kFixedStep;
        if (initialSpawnDelay > 0.0f) return;
    }
    if (enemiesToSpawn.empty() || enemiesAlive >= maxNumZombies) return;
    currentSpawnDelayTimer -= Time::kFixedStep;
    if (!(currentSpawnDelayTimer < 0.0f)) return;
    SpawnOne();
}

void EnemySpawning::SpawnOne() {
    DropGoneSpawners();
    if (spawners.empty()) {
        // Between a level's clearing and its new spawners: the entry waits, nothing is lost.
        if (!warnedNoSpawners_) Log::Info("No spawner is registered yet: the next enemy waits");
        warnedNoSpawners_ = true;
        return;
    }
    warnedNoSpawners_ = false;
    const int i = Random::Range(0, int(enemiesToSpawn.size()));
    const std::string entry = enemiesToSpawn[std::size_t(i)];
    if (entry == kRegular)
        SpawnEnemy(zombiePrefab);
    else if (entry == kMega)
        SpawnEnemy(megaZombiePrefab);
    else
        Log::Warning("Error trying to spawn thing, probable spelling error");
    enemiesToSpawn.erase(std::find(enemiesToSpawn.begin(), enemiesToSpawn.end(), entry));
    currentSpawnDelayTimer = spawnDelay;
}

GameObject* EnemySpawning::SpawnEnemy(const std::string& templateName) {
    DropGoneSpawners();
    if (spawners.empty()) return nullptr;
    const int k = Random::Range(0, int(spawners.size()));
    const glm::vec3 at = spawners[std::size_t(k)].spawnPoint->transform().position();
    GameObject* enemy = CreateNetworked(engine(), templateName, at);
    if (!enemy) return nullptr;
    enemiesAlive += 1.0f;
    glm::vec3 placed = at;
    if (const EnemyHealth* health = enemy->GetComponent<EnemyHealth>();
        health && health->isMegaZombie)
        placed.y = kMegaHeight;
    enemy->transform().SetPosition(placed);
    enemy->SetActive(true);
    return enemy;
}

void EnemySpawning::AddSpawner(Spawners s) {
    spawners.push_back(std::move(s));
}

void EnemySpawning::ClearSpawners() {
    spawners.clear();
}

void EnemySpawning::DropGoneSpawners() {
    std::erase_if(spawners, [](const Spawners& s) { return !s.spawnPoint; });
}

}  // namespace quarrow
