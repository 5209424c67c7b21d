// The bot's reading of the level: sight lines and walking room around walls, the room left to
// escape into before the zombies, and the flow field's way from the player to a goal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/BotGrid.h"

namespace quarrow {
namespace {

// '#' a wall; row 0 is the lowest Z. The grid's corner is at the world origin, so cell (x, z)
// spans [x, x + 1] x [z, z + 1].
PathfindingGrid Level(const std::vector<std::string>& rows) {
    PathfindingGrid g;
    g.CreateTables(int(rows.size()), int(rows[0].size()), 0, 0);
    for (int z = 0; z < int(rows.size()); ++z)
        for (int x = 0; x < int(rows[std::size_t(z)].size()); ++x)
            if (rows[std::size_t(z)][std::size_t(x)] == '#') g.AddObstacle({x, z}, 1);
    return g;
}

const std::vector<std::string> kRoom = {
    "..........", "..........", "....#.....", "....#.....", "....#.....", "..........",
};

TEST(BotGrid, SightLinesStopAtWallsAndWalkingLinesKeepTheirClearance) {
    const PathfindingGrid level = Level(kRoom);
    const BotGrid g(level);
    struct Case {
        glm::vec2 a, b;
        float clearance;
        bool clear;
    } cases[] = {
        {{1.5f, 3.5f}, {8.5f, 3.5f}, 0.0f, false},   // straight through the wall
        {{1.5f, 0.5f}, {8.5f, 0.5f}, 0.0f, true},    // below it
        {{1.5f, 1.7f}, {8.5f, 1.7f}, 0.0f, true},    // just below: a ray passes...
        {{1.5f, 1.7f}, {8.5f, 1.7f}, 0.38f, false},  // ...a body brushes the corner
        {{1.5f, 5.5f}, {1.5f, 5.5f}, 0.38f, true},   // standing still
        {{1.5f, 5.5f}, {12.0f, 5.5f}, 0.0f, false},  // off the grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.ClearLine(c.a, c.b, c.clearance), c.clear)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
}

TEST(BotGrid, ADeadEndLeavesLessRoomToEscapeThanOpenGroundAsFarFromTheZombie) {
    const PathfindingGrid level = Level({
        "##############",
        "#............#",
        "#............#",
        "#............#",
        "#............#",
        "#............#",
        "#####.########",
        "#####.########",
        "#####.########",
        "##############",
    });
    const BotGrid g(level);
    const std::vector<int> zombies = g.StepsFrom({{9, 3}}, 20);
    ASSERT_EQ(zombies[std::size_t(g.Index({5, 8}))], 7);
    ASSERT_EQ(zombies[std::size_t(g.Index({2, 3}))], 7);
    const int deadEnd = g.Territory({5, 8}, 1, zombies, 6);
    const int open = g.Territory({2, 3}, 1, zombies, 6);
    EXPECT_GT(open, 2 * deadEnd);
    EXPECT_EQ(g.Territory({9, 3}, 0, zombies, 6), 0);  // where the zombie stands
    EXPECT_EQ(g.Territory({0, 0}, 0, zombies, 6), 0);  // a wall
}

TEST(BotGrid, TheWayFromThePlayerFollowsTheFlowFieldAroundTheWall) {
    PathfindingGrid level = Level(kRoom);
    level.UpdateMap({2, 3}, 0);  // the player stands left of the wall
    const BotGrid g(level);
    const std::vector<BotGrid::Cell> path = g.PathFromPlayer({7, 3});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), BotGrid::Cell(7, 3));
    BotGrid::Cell at{2, 3};
    for (const BotGrid::Cell& c : path) {
        EXPECT_TRUE(g.Free(c));
        EXPECT_LE(std::abs(c.x - at.x), 1);
        EXPECT_LE(std::abs(c.z - at.z), 1);
        at = c;
    }
    EXPECT_TRUE(g.PathFromPlayer({2, 3}).empty());  // already there
    EXPECT_TRUE(g.PathFromPlayer({4, 3}).empty());  // a wall
}

}  // namespace
}  // namespace quarrow
