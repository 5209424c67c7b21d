#include "match/LevelMaker.h"

#include <gtest/gtest.h>

#include "enemies/EnemyPathfinding.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

// The shared-data entity as a plain object: rows and the ready flag, as the host wrote them.
class FakeLevelSource : public LevelSource {
public:
    std::vector<std::string> rows;
    bool ready = false;
    int loadedIn = 1;
    int SyncLevel(const std::vector<std::string>& level) override {
        if (level.size() > 100) return 1;
        rows = level;
        ready = true;
        return 0;
    }
    std::vector<std::string> GetLevelState(int n) const override {
        return {rows.begin(), rows.begin() + std::min<long>(n, long(rows.size()))};
    }
    bool LevelIsReady() const override { return ready; }
    void AddPlayerLoadedIn() override { ++loadedIn; }
};

// A peer's game-scene level objects, with one plain template per cell code 1 to 8.
struct Peer {
    Engine engine;
    LevelMaker* maker = nullptr;
    EnemyPathfinding* pathfinding = nullptr;
    GameObject* dump = nullptr;

    explicit Peer(int templates = 9) {
        for (int code = 1; code < templates; ++code)
            engine.RegisterTemplate("T" + std::to_string(code), [code](GameObject& o) {
                o.tag = "code" + std::to_string(code);
            });
        GameObject& manager = engine.CreateObject("InGameManager");
        manager.tag = "InGameManager";
        maker = &manager.AddComponent<LevelMaker>();
        maker->numberOfStores = 6;
        maker->storesToCreate = 6;
        maker->branchLength = 6;
        for (int code = 0; code < templates; ++code)
            maker->levelObjects.push_back(code == 0 ? "" : "T" + std::to_string(code));
        pathfinding = &manager.AddComponent<EnemyPathfinding>();
        dump = &engine.CreateObject("LevelObjects");
        maker->objectDump = dump;
        engine.Step();
    }

    // Built objects by tag and world position, for comparing two peers' levels.
    std::vector<std::pair<std::string, glm::vec3>> Built() const {
        std::vector<std::pair<std::string, glm::vec3>> out;
        for (const ObjectRef& r : maker->currentLevelObjects)
            if (r) out.emplace_back(r->tag, r->transform().position());
        return out;
    }
};

TEST(LevelMaker, BuildsOneObjectPerNonPathCellUnderTheDump) {
    Peer p;
    LevelGrid g(3, 4, LevelComponents::Path);
    g(0, 0) = LevelComponents::Wall;
    g(2, 3) = FromCode(5);
    g(1, 2) = LevelComponents::Spawner;
    p.maker->map = g;
    p.maker->GenerateLevel();
    ASSERT_EQ(p.maker->currentLevelObjects.size(), 3u);
    const auto built = p.Built();
    // Row-major order; cell (r, c) at X = -50 - 0.5 + c, Z = -50 - 0.5 + r.
    EXPECT_EQ(built[0], std::pair(std::string("code1"), glm::vec3(-50.5f, 0.0f, -50.5f)));
    EXPECT_EQ(built[1], std::pair(std::string("code2"), glm::vec3(-48.5f, 0.0f, -49.5f)));
    EXPECT_EQ(built[2], std::pair(std::string("code5"), glm::vec3(-47.5f, 0.0f, -48.5f)));
    for (const ObjectRef& r : p.maker->currentLevelObjects) EXPECT_EQ(r->parent(), p.dump);
}

TEST(LevelMaker, CodesWithoutATemplateAreLoggedAndSkipped) {
    Peer p(9);  // codes 0 to 8
    LevelGrid g(3, 3, LevelComponents::Wall);
    g(0, 1) = FromCode(9);
    g(2, 2) = FromCode(9);
    p.maker->map = g;
    LogCapture log;
    p.maker->GenerateLevel();
    EXPECT_EQ(p.maker->currentLevelObjects.size(), 7u);
    EXPECT_TRUE(log.Contains("Out of range at i: 0, j: 1 object 9"));
    EXPECT_TRUE(log.Contains("Out of range at i: 2, j: 2 object 9"));
    ASSERT_EQ(log.lines().size(), 3u);  // and the built level's fingerprint
    EXPECT_EQ(log.lines()[2].rfind("Level built: 3x3, fingerprint ", 0), 0u);
}

TEST(LevelMaker, ClearingRemovesObjectsObstaclesAndSpawners) {
    Peer p;
    int spawnerResets = 0;
    p.maker->emptyWaveSpawners = [&] { ++spawnerResets; };
    p.maker->map = LevelGrid(4, 4, LevelComponents::Wall);
    p.maker->GenerateLevel();
    p.pathfinding->AddObstacle({3, 3}, 1);
    p.engine.Step();
    p.maker->ClearLevel();
    p.engine.Step();
    EXPECT_TRUE(p.maker->currentLevelObjects.empty());
    EXPECT_TRUE(p.engine.FindAllWithTag("code1").empty());
    EXPECT_EQ(p.pathfinding->obstacleMap(3, 3), 0);
    EXPECT_EQ(spawnerResets, 1);
}

// A change spread over ticks: the old level goes a batch a tick, then the new one comes a batch
// a tick, never both in one tick, and ends as the same level an immediate build makes.
TEST(LevelMaker, AGradualChangeDestroysThenBuildsABatchATick) {
    Peer p;
    int spawnerResets = 0;
    p.maker->emptyWaveSpawners = [&] { ++spawnerResets; };
    p.maker->changeObjectsPerTick = 4;
    p.maker->map = LevelGrid(3, 3, LevelComponents::Wall);  // 9 old objects
    p.maker->GenerateLevel();
    p.pathfinding->AddObstacle({3, 3}, 1);
    p.engine.Step();

    LevelGrid next(2, 5, LevelComponents::Path);
    for (int c = 0; c < 5; ++c) next(1, c) = FromCode(3);  // 5 new ones
    next(0, 4) = LevelComponents::Spawner;                 // and a sixth
    p.maker->ChangeLevelGradually();
    p.maker->map = next;
    EXPECT_TRUE(p.maker->changingLevel());
    EXPECT_EQ(spawnerResets, 1);
    EXPECT_EQ(p.pathfinding->obstacleMap(3, 3), 0) << "the obstacles go at once";

    LogCapture log;
    std::vector<std::pair<std::size_t, std::size_t>> perTick;  // (old left, new built)
    for (int t = 0; t < 8; ++t) {
        p.engine.Step();
        perTick.emplace_back(
            p.engine.FindAllWithTag("code1").size(),
            p.engine.FindAllWithTag("code3").size() + p.engine.FindAllWithTag("code2").size());
    }
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {
        {5, 0}, {1, 0}, {0, 0}, {0, 4}, {0, 6}, {0, 6}, {0, 6}, {0, 6}};
    EXPECT_EQ(perTick, expected);
    EXPECT_FALSE(p.maker->changingLevel());
    EXPECT_EQ(p.maker->currentLevelObjects.size(), 6u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Level built: 2x5, fingerprint ", 0), 0u);

    Peer q;
    q.maker->map = next;
    q.maker->GenerateLevel();
    EXPECT_EQ(p.Built(), q.Built());

    // Clearing during a change stops it with nothing left of either level.
    p.maker->ChangeLevelGradually();
    p.engine.Step();
    p.maker->ClearLevel();
    p.engine.Step(3);
    EXPECT_FALSE(p.maker->changingLevel());
    EXPECT_TRUE(p.engine.FindAllWithTag("code3").empty());
    EXPECT_TRUE(p.maker->currentLevelObjects.empty());
}

// Host generates and shares; a client waits for the shared-data entity and the ready flag,
// retries a level it cannot decode, then builds the same level once and reports it.
TEST(LevelMaker, ClientLoadsTheSharedLevelWhenReady) {
    FakeLevelSource shared;
    Peer host, client;
    Random::Seed(4);
    host.maker->makeVirtualLevel();
    host.maker->AddDataScript(&shared);
    int loadedEvents = 0;
    client.maker->raisePlayerLoadedEvent = [&] { ++loadedEvents; };
    client.maker->LoadWhenReady();
    client.engine.Step(2);  // no shared-data entity yet
    client.maker->AddDataScript(&shared);
    client.engine.Step(2);  // not ready yet
    EXPECT_TRUE(client.maker->waitingToLoad);

    host.maker->ShareLevel();
    shared.rows[7].pop_back();  // a row that is one character short
    LogCapture log;
    client.engine.Step(2);
    EXPECT_EQ(log.Count("level loading failed, will try again later"), 2);
    EXPECT_TRUE(client.maker->waitingToLoad);

    host.maker->ShareLevel();
    host.maker->GenerateLevel();
    client.engine.Step(3);
    EXPECT_FALSE(client.maker->waitingToLoad);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(client.maker->map, host.maker->map);
    EXPECT_EQ(client.Built(), host.Built());
    EXPECT_GT(client.Built().size(), 5000u);
}

TEST(LevelMaker, OnlyTheHostCountsLoadedPeers) {
    FakeLevelSource shared;
    Peer p;
    p.maker->AddDataScript(&shared);
    bool host = false;
    p.maker->isHost = [&] { return host; };
    p.maker->OnPlayerLoadedEvent();
    EXPECT_EQ(shared.loadedIn, 1);
    host = true;
    p.maker->OnPlayerLoadedEvent();
    EXPECT_EQ(shared.loadedIn, 2);
}

TEST(LevelMaker, SharingNeedsALevelAndAnEntity) {
    FakeLevelSource shared;
    Peer p;
    LogCapture log;
    p.maker->ShareLevel();
    p.maker->AddDataScript(&shared);
    p.maker->ShareLevel();
    EXPECT_FALSE(shared.ready);
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace quarrow
