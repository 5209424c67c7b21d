/*
 * Checks the level templates by building real scenes in an engine and looking at the objects, the
 * obstacle map and the flow field that result. Registering the templates and creating the level
 * objects gives each test a manager with a level maker and a pathfinding grid. A test then shows
 * one map, steps the engine so that its objects start and mark their cells, and runs a search from
 * the origin. Reachability is read from the distances that search leaves in the grid, so showing,
 * stepping and searching must happen in that order.
 */
#include "scenes/LevelTemplates.h"

#include <gtest/gtest.h>

#include "enemies/EnemyPathfinding.h"
#include "enemies/arrowDirection.h"
#include "enemies/createArrows.h"
#include "match/InGameManager.h"
#include "match/LevelMaker.h"
#include "platform/core/Random.h"
#include "platform/model/BlockyModel.h"
#include "platform/physics/Collider.h"

namespace quarrow {
namespace {

// A fresh world for each test. The templates are registered before the level objects are created,
// and the two component pointers stay owned by the manager object.
struct Scene {
    Engine engine;
    GameObject* manager = nullptr;
    LevelMaker* maker = nullptr;
    EnemyPathfinding* grid = nullptr;
    Scene() {
        RegisterLevelTemplates(engine);
        manager = &CreateLevelObjects(engine);
        maker = manager->GetComponent<LevelMaker>();
        grid = manager->GetComponent<EnemyPathfinding>();
    }
    // Map logic: show the chosen map, hide the others.
    void Show(int map) {
        // Exactly one entry ends up active for a valid index. Index 0 is the random map and 1 to
        // 12 are the fixed ones.
        for (std::size_t i = 0; i < maker->premadeLevels.size(); ++i)
            maker->premadeLevels[i]->SetActive(int(i) == map);
    }
    // The flow field from a player standing at the world origin.
    void SearchFromOrigin() {
        // The one-element span stands for a single living player, so distances are measured from
        // this cell alone.
        const PathfindingGrid::GridPoint start = grid->GameToGrid(0.0f, 0.0f);
        grid->UpdatePlayers(std::span(&start, 1));
    }
    // Validity is tested first, so a point off the grid counts as not reached and its cell is
    // never looked up.
    bool Reached(const glm::vec3& p) const {
        const auto g = grid->GameToGrid(p.x, p.z);
        return grid->IsValid(g) && grid->GetCellDetails(g).distance < PathfindingGrid::kUnreached;
    }
};

TEST(LevelTemplates, StoresAreColourCodedKiosksWithABuyingArea) {
    Scene s;
    const std::vector<std::string> stores = {
        "PistolStore",    "SMGStore",     "ShotgunStore",
        "RifleStore",     "LMG_Store",    "GrenadeLauncherStore",
        "RocketStore",    "GrenadeStore", "MineStore",
        "BarricadeStore", "Ammo_Store"};
    std::vector<glm::vec4> accents;
    for (const std::string& name : stores) {
        GameObject* o = s.engine.Instantiate(name, {2.5f, 0.0f, 2.5f});
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->tag, name == "Ammo_Store" ? "AmmoStore" : "WeaponStore");
        // The store was requested at height 0, so the -1 comes from the template and not from the
        // caller.
        EXPECT_EQ(o->transform().position().y, -1.0f);
        const Collider* area = o->GetComponent<Collider>();
        ASSERT_NE(area, nullptr);
        // The outer collider is a trigger that players can walk into, while the counter inside it
        // is solid.
        EXPECT_TRUE(area->isTrigger);
        const GameObject* counter = o->FindChild("Counter");
        ASSERT_NE(counter, nullptr);
        EXPECT_FALSE(counter->GetComponent<Collider>()->isTrigger);
        const GameObject* goods = o->FindChild("WeaponModel");
        ASSERT_NE(goods, nullptr);
        EXPECT_FALSE(goods->GetComponent<BlockyModel>()->boxes.empty());
        // Relies on the order of the boxes in the model: index 2 has to remain the band when a
        // kiosk is remodelled.
        accents.push_back(o->GetComponent<BlockyModel>()->boxes[2].colour);  // the colour band
    }
    // Compares each pair once, 55 pairs for the 11 stores, so no two kiosks may share a colour.
    for (std::size_t i = 0; i < accents.size(); ++i)
        for (std::size_t k = i + 1; k < accents.size(); ++k)
            EXPECT_NE(accents[i], accents[k]) << stores[i] << " and " << stores[k];
    for (const char* name :
         {"Wall", "Spawner", "_1x1x1Obstacle", "_1x2x1Obstacle", "_2x2x2Obstacle", "FlowArrow"})
        EXPECT_TRUE(s.engine.HasTemplate(name)) << name;
}

TEST(LevelTemplates, PremadeLevelsAreTheRandomMapThenTheTwelveFixedMapsInactive) {
    Scene s;
    std::vector<std::string> names;
    for (const ObjectRef& r : s.maker->premadeLevels) {
        names.push_back(r->name);
        EXPECT_FALSE(r->activeSelf()) << r->name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Random", "Ruins", "Pathways", "Big Blocky",
                                               "Castle", "Plains", "Void", "Park", "Columns",
                                               "Labyrinth", "Hills", "Onslaught", "Spaceship"}));
    // Hanging the dump under entry 0 means that hiding the random map hides whatever is in the
    // dump too.
    EXPECT_EQ(s.maker->objectDump->parent(), s.maker->premadeLevels[0].get());
    EXPECT_EQ(s.engine.FindWithTag("InGameManager"), s.manager);
    EXPECT_EQ(s.grid->gridRows, 100);
    EXPECT_EQ(s.grid->topLeftX, -50);
}

// A built random level blocks exactly its walls and store counters: map cell (r, c) covers
// pathfinding cell (c - 1, r - 1).
TEST(LevelTemplates, RandomLevelRegistersItsFootprintInThePathfindingGrid) {
    Scene s;
    s.Show(0);
    // A fixed seed gives the same layout on each run, so a failing cell can be looked at again.
    Random::Seed(21);
    // The virtual level fills the map that GenerateLevel then turns into objects, so the order
    // matters.
    s.maker->makeVirtualLevel();
    s.maker->GenerateLevel();
    s.engine.Step(2);
    const LevelGrid& map = s.maker->map;
    for (int r = 0; r < map.rows(); ++r)
        for (int c = 0; c < map.cols(); ++c) {
            // Map cell (1, 1) lands on grid cell (0, 0). Row 0 and column 0 give -1, which is off
            // the grid and skipped below.
            const PathfindingGrid::GridPoint g(c - 1, r - 1);
            if (!s.grid->IsValid(g)) continue;
            const int code = Code(map(r, c));
            // Codes 0 and 2 leave a cell free to walk on; 1 and everything from 3 up must block
            // it.
            const bool blocks = code == 1 || code >= 3;
            // The point is built as (x, z) but the obstacle map is indexed by row first, hence z
            // before x.
            ASSERT_EQ(s.grid->obstacleMap(g.z, g.x) != 0, blocks) << "cell " << r << ", " << c;
        }
    // Every spawner and store can be reached from where players appear.
    s.SearchFromOrigin();
    for (const char* tag : {"Spawner", "WeaponStore", "AmmoStore"})
        for (GameObject* o : s.engine.FindAllWithTag(tag)) {
            const glm::vec3 p = o->transform().position();
            // A store's own cell is blocked by its counter, so one reachable neighbour out of four
            // is enough.
            const bool near =
                s.Reached(p + glm::vec3(1, 0, 0)) || s.Reached(p - glm::vec3(1, 0, 0)) ||
                s.Reached(p + glm::vec3(0, 0, 1)) || s.Reached(p - glm::vec3(0, 0, 1));
            EXPECT_TRUE(near) << tag << " at " << p.x << ", " << p.z;
        }

    // Inside a tick, as at a level change: the objects go together at its end.
    bool cleared = false;
    s.engine.AddHook(Phase::LateUpdate, [&] {
        // The hook runs on each later tick as well. The exchange returns false the first time
        // only, so the level is cleared once.
        if (!std::exchange(cleared, true)) s.maker->ClearLevel();
    });
    s.engine.Step();
    EXPECT_TRUE(s.engine.FindAllWithTag("Wall").empty());
    // Removed objects must also take their marks out of the grid, or the next level would inherit
    // invisible walls.
    for (int v : s.grid->obstacleMap.cells()) ASSERT_EQ(v, 0);
}

// Each fixed map, once shown, registers its obstacles, and zombies from every spawner can reach
// a player at the start; every store can be walked up to.
TEST(LevelTemplates, EveryFixedMapIsPlayableFromItsStart) {
    Scene s;
    const int maps = int(s.maker->premadeLevels.size());
    // Starts at 1 because entry 0 is the random map, which has nothing built until it is
    // generated.
    for (int m = 1; m < maps; ++m) {
        SCOPED_TRACE(s.maker->premadeLevels[m]->name);
        // Wipes the marks of the previous map before the next one registers; doing it after the
        // step would erase the new walls.
        s.grid->clearObstacleMap();
        s.Show(m);
        s.engine.Step(2);  // the map's objects are built, then start
        int blocked = 0;
        for (int v : s.grid->obstacleMap.cells()) blocked += v != 0;
        EXPECT_GT(blocked, 100);
        s.grid->previousAlivePlayers = 0;  // a fresh search over this map's walls
        s.SearchFromOrigin();
        int spawners = 0, stores = 0;
        for (GameObject* child : s.maker->premadeLevels[m]->children()) {
            const glm::vec3 p = child->transform().position();
            if (child->tag == "Spawner") {
                ++spawners;
                // Unlike a store, a spawner has to be reachable in its own cell, since zombies set
                // out from there.
                EXPECT_TRUE(s.Reached(p)) << "spawner at " << p.x << ", " << p.z;
            } else if (child->tag == "WeaponStore" || child->tag == "AmmoStore") {
                ++stores;
                const bool near =
                    s.Reached(p + glm::vec3(1, 0, 0)) || s.Reached(p - glm::vec3(1, 0, 0)) ||
                    s.Reached(p + glm::vec3(0, 0, 1)) || s.Reached(p - glm::vec3(0, 0, 1));
                EXPECT_TRUE(near) << "store at " << p.x << ", " << p.z;
            }
        }
        EXPECT_GE(spawners, 4);
        EXPECT_EQ(stores, 11);
    }
}

TEST(LevelTemplates, FlowArrowsFollowTheFieldWhenSwitchedOn) {
    // The switch is global, so it is on just while the scene is constructed and off again before
    // anything can fail.
    SetShowFlowField(true);
    Scene s;
    SetShowFlowField(false);
    s.engine.Step();  // createArrows starts: one arrow per cell
    const auto arrows = s.engine.FindComponents<arrowDirection>();
    ASSERT_EQ(arrows.size(), 100u * 100u);
    s.SearchFromOrigin();
    s.engine.Step(2);
    // The arrow over the cell east of the player's points west (-90, a yaw of 270).
    for (arrowDirection* a : arrows) {
        const glm::vec3 p = a->transform().position();
        // Exact comparison works here because cell centres such as 1.5 and 0.5 have exact float
        // values.
        if (p.x == 1.5f && p.z == 0.5f) {
            EXPECT_NEAR(a->transform().yaw(), 270.0f, 0.01f);
        }
    }
}

}  // namespace
}  // namespace quarrow
