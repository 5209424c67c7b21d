/*
 * Builds a small scene around one controller object and checks the two grids that enemies steer
 * by: the search field spread from the alive players and the obstacle map filled by
 * RegisterObstacle. Each test places objects, runs Engine::Step and reads cells back. A world
 * position becomes a cell by subtracting the grid's corner, -10, and dropping the fraction.
 */
#include "enemies/EnemyPathfinding.h"

#include <gtest/gtest.h>

#include "enemies/RegisterObstacle.h"
#include "match/InGameManager.h"
#include "match/LevelMaker.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {

using GridPoint = PathfindingGrid::GridPoint;

// The "InGameManager" object of a small game scene: a 20 x 20 grid from (-10, -10).
struct Scene {
    Engine engine;
    InGameManager* manager = nullptr;
    EnemyPathfinding* grid = nullptr;
    Scene() {
        GameObject& o = engine.CreateObject("InGameManager");
        o.tag = "InGameManager";
        manager = &o.AddComponent<InGameManager>();
        LevelMaker& maker = o.AddComponent<LevelMaker>();
        maker.rows = maker.cols = 20;
        maker.topLeftX = maker.topLeftZ = -10;
        // Added last: the first test reads gridRows and topLeftX before any frame has run, so
        // LevelMaker must hold its values by now.
        grid = &o.AddComponent<EnemyPathfinding>();
    }
    GameObject& Player(glm::vec3 at) {
        GameObject& p = engine.CreateObject("Player");
        p.transform().localPosition = at;
        // The position in this list is the index that a cell reports as closestPlayer.
        manager->alivePlayers.emplace_back(&p);
        return p;
    }
};

TEST(EnemyPathfinding, TakesItsGridFromTheLevelMakerAndFollowsAlivePlayers) {
    Scene s;
    EXPECT_EQ(s.grid->gridRows, 20);
    EXPECT_EQ(s.grid->topLeftX, -10);
    EXPECT_EQ(s.grid->inGameManagerScript, s.manager);
    GameObject& a = s.Player({0.5f, 0.0f, 0.5f});
    GameObject& b = s.Player({-5.2f, 0.0f, 6.9f});
    s.engine.Step();
    // Player a at 0.5 gives 10.5, so cell 10 on both axes; b at (-5.2, 6.9) gives 4.8 and 16.9, so
    // cell (4, 16).
    EXPECT_EQ(s.grid->GetCellDetails(GridPoint(10, 10)).distance, 0.0f);
    EXPECT_EQ(s.grid->GetCellDetails(GridPoint(4, 16)).closestPlayer, 1);
    EXPECT_EQ(s.grid->GetCellDetails(GridPoint(12, 10)).parent, GridPoint(11, 10));

    a.transform().localPosition = {3.5f, 0.0f, 0.5f};
    s.engine.Step();
    // X 3.5 is column 13, so cell 12 now has the player on its other side and its parent flips
    // from 11 to 13.
    EXPECT_EQ(s.grid->GetCellDetails(GridPoint(13, 10)).distance, 0.0f);
    EXPECT_EQ(s.grid->GetCellDetails(GridPoint(12, 10)).parent, GridPoint(13, 10));

    // A player object that goes away starts no search and breaks nothing.
    s.engine.Destroy(b);
    s.engine.Step();
    EXPECT_EQ(s.grid->GetCellDetails(GridPoint(4, 16)).closestPlayer, 1);
}

TEST(EnemyPathfinding, ObstacleFootprintMarksItsCells) {
    Scene s;
    GameObject& o = s.engine.CreateObject("Bench");
    o.transform().localPosition = {3.0f, 0.0f, 5.0f};
    RegisterObstacle& r = o.AddComponent<RegisterObstacle>();
    r.length = 2;
    r.width = 1;
    r.xOffset = r.zOffset = 0.0f;
    r.obstacleType = 7;
    // A 2 x 2 footprint on the grid's corner: only its one cell inside the grid is marked.
    GameObject& corner = s.engine.CreateObject("Corner");
    corner.transform().localPosition = {-10.0f, 0.0f, -10.0f};
    RegisterObstacle& c = corner.AddComponent<RegisterObstacle>();
    c.length = c.width = 2;
    s.engine.Step();
    int marked = 0;
    for (int v : s.grid->obstacleMap.cells()) marked += v != 0;
    // Two cells from the bench and one from the corner.
    EXPECT_EQ(marked, 3);
    // obstacleMap takes the row (Z) first, GridPoint the column (X): z 5 is row 15, x 3 is column
    // 13.
    EXPECT_EQ(s.grid->obstacleMap(15, 13), 7);
    EXPECT_EQ(s.grid->obstacleMap(15, 14), 7);
    EXPECT_EQ(s.grid->obstacleMap(0, 0), 1);
}

TEST(EnemyPathfinding, ObstacleWithoutControllerRegistersNothing) {
    Engine e;
    e.CreateObject("Wall").AddComponent<RegisterObstacle>();
    LogCapture log;
    e.Step();
    EXPECT_TRUE(log.Contains("Could not find controller!"));
}

}  // namespace
}  // namespace quarrow
