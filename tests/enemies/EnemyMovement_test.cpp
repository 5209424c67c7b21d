#include "enemies/EnemyMovement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/EnemyHooks.h"
#include "enemies/EnemyWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

namespace quarrow {
namespace {

using test::EnemyWorld;
using GridPoint = PathfindingTypes::GridPoint;

class EnemyMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(5);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }
};

float Yaw(GameObject& o) {
    return o.transform().yaw();
}

// Steps the world until the enemy is within its attack range of the player, for at most
// seconds; a failure names where the enemy stood.
::testing::AssertionResult Reaches(EnemyWorld& w, GameObject& enemy, GameObject& player,
                                   int seconds) {
    const float range = enemy.GetComponent<EnemyMovement>()->attackRange;
    for (int ticks = 0; ticks < 60 * seconds; ++ticks, w.Step())
        if (glm::distance(enemy.transform().position(), player.transform().position()) <= range)
            return ::testing::AssertionSuccess();
    const glm::vec3 at = enemy.transform().position();
    return ::testing::AssertionFailure() << "stuck at " << at.x << ", " << at.z;
}

// The turn onto a cell's heading, with buffer 0.1: along an axis the offset along it must be
// within 0.1 of the cell's centre, on a diagonal |ox - oz| (or |ox + oz|) within 0.1.
struct AlignCase {
    GridPoint step;    // from the enemy's cell to its parent
    float heading;     // the cell's direction
    glm::vec2 offset;  // from the cell's centre, X and Z
    bool turns;
};

class Alignment : public EnemyMovementTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Alignment, DecidesWhetherTheEnemyTakesTheHeading) {
    const AlignCase& c = GetParam();
    EnemyWorld w;
    w.AddPlayer("far", EnemyWorld::Cell(18, 18));
    w.Step(2);
    const GridPoint cell(6, 6);
    PathfindingTypes::Cell& entry = w.pathfinding->cellDetails(cell.z, cell.x);
    entry.parent = GridPoint(cell.x + c.step.x, cell.z + c.step.z);
    entry.direction = c.heading;
    entry.distance = 5.0f;
    GameObject& z =
        w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6) + glm::vec3(c.offset.x, 0, c.offset.y));
    EnemyMovement& m = *z.GetComponent<EnemyMovement>();
    m.buffer = 0.1f;
    m.moveTimer = 100.0f;
    m.lastMoveTime = 0.01f;
    m.moveSpeed = 0.0f;
    z.transform().SetYaw(180.0f);
    w.Step();
    const float expected = c.turns ? std::fmod(c.heading + 360.0f, 360.0f) : 180.0f;
    EXPECT_NEAR(Yaw(z), expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Alignment,
    ::testing::Values(AlignCase{{1, 0}, -90.0f, {0.05f, 0.3f}, true},  // +X: only X counts
                      AlignCase{{1, 0}, -90.0f, {0.15f, 0.0f}, false},
                      AlignCase{{0, 1}, 180.0f, {0.3f, -0.08f}, true},  // +Z: only Z counts
                      AlignCase{{0, 1}, 180.0f, {0.0f, 0.2f}, false},
                      AlignCase{{1, 1}, 225.0f, {0.3f, 0.25f}, true},  // |ox - oz| < 0.1
                      AlignCase{{1, 1}, 225.0f, {0.3f, -0.3f}, false},
                      AlignCase{{1, -1}, 315.0f, {0.3f, -0.25f}, true},  // |ox + oz| < 0.1
                      AlignCase{{1, -1}, 315.0f, {0.3f, 0.3f}, false}));

TEST_F(EnemyMovementTest, AfterMoveTimerTheHeadingIsTakenWhateverTheAlignment) {
    EnemyWorld w;
    w.AddPlayer("far", EnemyWorld::Cell(18, 18));
    w.Step(2);
    PathfindingTypes::Cell& entry = w.pathfinding->cellDetails(6, 6);
    entry.parent = GridPoint(7, 6);
    entry.direction = 90.0f;
    entry.distance = 5.0f;
    GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6) + glm::vec3(0.3f, 0, 0));
    EnemyMovement& m = *z.GetComponent<EnemyMovement>();
    m.buffer = 0.1f;
    m.moveTimer = 1.0f;
    m.moveSpeed = 0.0f;
    m.lastMoveTime = float(w.engine.time().time);
    z.transform().SetYaw(0.0f);
    w.Seconds(0.9f);
    EXPECT_NEAR(Yaw(z), 0.0f, 0.01f);
    w.Seconds(0.2f);
    EXPECT_NEAR(Yaw(z), 90.0f, 0.01f);
}

// Each kind as its data makes it: wherever it stands in its cell, it takes the cell's heading in
// the frame it is there, so it never runs on past a turn of the field.
TEST_F(EnemyMovementTest, EveryKindTakesItsCellsHeadingEveryFrame) {
    for (const char* kind : {"Zombie", "Mega_Zombie"}) {
        EnemyWorld w;
        w.AddPlayer("far", EnemyWorld::Cell(18, 18));
        w.Step(2);
        PathfindingTypes::Cell& entry = w.pathfinding->cellDetails(6, 6);
        entry.parent = GridPoint(7, 6);
        entry.direction = 90.0f;
        entry.distance = 5.0f;
        GameObject& z = w.SpawnEnemy(kind, EnemyWorld::Cell(6, 6) + glm::vec3(0.45f, 0, 0.3f));
        EnemyMovement& m = *z.GetComponent<EnemyMovement>();
        m.moveSpeed = 0.0f;
        m.lastMoveTime = float(w.engine.time().time);  // it has only just turned
        z.transform().SetYaw(0.0f);
        w.Step();
        EXPECT_NEAR(Yaw(z), 90.0f, 0.01f) << kind;
    }
}

// A wall across the grid with one gap: the zombie must go round through the gap to reach the
// player, then follow the player when it moves, never standing in a wall cell.
TEST_F(EnemyMovementTest, ZombiesFollowTheCorridorsAroundWallsToAMovingPlayer) {
    EnemyWorld w;
    for (int x = 0; x < EnemyWorld::kCols; ++x)
        if (x != 16 && x != 17) w.Wall(x, 10);
    GameObject& player = w.AddPlayer("ann", EnemyWorld::Cell(4, 15));
    w.Step(2);
    GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(4, 4, -0.25f));
    const float range = z.GetComponent<EnemyMovement>()->attackRange;
    const auto near = [&] {
        return glm::distance(z.transform().position(), player.transform().position()) <= range;
    };
    bool crossedAtTheGap = false;
    int ticks = 0;
    for (; ticks < 60 * 30 && !near(); ++ticks) {
        w.Step();
        const glm::vec3 p = z.transform().position();
        const GridPoint g = w.pathfinding->GameToGrid(p.x, p.z);
        ASSERT_EQ(w.pathfinding->obstacleMap(g.z, g.x), 0)
            << "inside a wall at " << g.x << ", " << g.z;
        if (g.z == 10) crossedAtTheGap = g.x >= 16;
    }
    ASSERT_TRUE(near()) << "no contact after " << ticks / 60 << " s";
    EXPECT_TRUE(crossedAtTheGap);
    w.Step(3);
    ASSERT_FALSE(w.hits.empty());
    EXPECT_EQ(w.hits.back().player, "ann");
    EXPECT_EQ(w.hits.back().source, "enemy");
    EXPECT_EQ(w.hits.back().damage, float(z.GetComponent<EnemyMovement>()->enemyDamage));

    // The player runs back through the gap to the other side: the zombie follows.
    player.transform().SetPosition(EnemyWorld::Cell(3, 3));
    ticks = 0;
    for (; ticks < 60 * 30 && !near(); ++ticks) w.Step();
    EXPECT_TRUE(near()) << "lost the player after it moved";
}

// The field leads through gaps one cell wide, so every zombie kind must fit through one: a mega
// zombie that wedged in a gap on the fixed maps kept its round from ever ending.
struct GapCase {
    const char* kind;
    bool jogged;  // the gap's far side steps one cell west, as between crates on Ruins
};

class NarrowGap : public EnemyMovementTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(NarrowGap, EveryKindSqueezesThroughToThePlayer) {
    EnemyWorld w;
    for (int x = 0; x < EnemyWorld::kCols; ++x) {
        if (x != 8) w.Wall(x, 10);
        if (GetParam().jogged && x != 7 && x != 8) w.Wall(x, 11);
    }
    GameObject& player = w.AddPlayer("ann", EnemyWorld::Cell(8, 16));
    w.Step(2);
    GameObject& z = w.SpawnEnemy(GetParam().kind, EnemyWorld::Cell(9, 4, -0.25f));
    EXPECT_TRUE(Reaches(w, z, player, 30));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NarrowGap,
                         ::testing::Values(GapCase{"Zombie", false}, GapCase{"Zombie", true},
                                           GapCase{"Mega_Zombie", false},
                                           GapCase{"Mega_Zombie", true}),
                         [](const auto& info) {
                             return std::string(info.param.kind) +
                                    (info.param.jogged ? "_Jogged" : "_Straight");
                         });

// A step along a diagonal of the field runs through the corner that four cells share, so the
// enemy enters the next cell at its very corner. Where that cell leads straight on along a wall's
// edge, the cell's heading sent the body into the wall's corner dead on, and nothing pushed it
// aside: it stood there for good and its round never ended. Here a corridor two cells wide runs
// down between a wall (column 4) and a block (columns 7 to 19, rows 3 to 10) to the player, and
// the enemy stands where the diagonal step from cell (7, 12) brings it into cell (6, 11).
class WallCorner : public EnemyMovementTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WallCorner, AnEnemyAtACellsCornerGetsPastTheWallBelowIt) {
    EnemyWorld w;
    for (int z = 0; z < 16; ++z) w.Wall(4, z);
    for (int x = 7; x < EnemyWorld::kCols; ++x)
        for (int z = 3; z <= 10; ++z) w.Wall(x, z);
    GameObject& player = w.AddPlayer("ann", EnemyWorld::Cell(12, 1));
    w.Step(2);
    ASSERT_EQ(w.pathfinding->cellDetails(11, 6).parent, GridPoint(6, 10));  // straight down
    const float edge = float(EnemyWorld::kCorner + 7);                      // the block's west side
    const glm::vec3 at(std::nextafter(edge, edge - 1.0f), -0.25f, EnemyWorld::Cell(6, 11).z);
    GameObject& z = w.SpawnEnemy(GetParam(), at);
    EXPECT_TRUE(Reaches(w, z, player, 20));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WallCorner, ::testing::Values("Zombie", "Mega_Zombie"));

// A level built while the player stands still: the field must follow the new walls at once, not
// when the player next changes cell (it led the enemies into the new walls till then).
TEST_F(EnemyMovementTest, NewWallsReshapeTheFieldThoughThePlayerStandsStill) {
    EnemyWorld w;
    GameObject& player = w.AddPlayer("ann", EnemyWorld::Cell(4, 15));
    w.Step(2);
    for (int x = 0; x < EnemyWorld::kCols; ++x)
        if (x != 16 && x != 17) w.Wall(x, 10);
    w.Step(2);
    GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(4, 4, -0.25f));
    EXPECT_TRUE(Reaches(w, z, player, 20));
}

// A crowd on another peer once squeezed a player into a wall, where the player stuck. The field
// began in the player's cell, the wall's, and led the enemies below straight into the wall, just
// out of reach; nobody ever got to anybody again. The field begins in the free cell nearest the
// player: the enemies go round through the gap and reach the player from that side.
TEST_F(EnemyMovementTest, APlayerSqueezedIntoAWallIsReachedFromItsFreeSide) {
    EnemyWorld w;
    for (int x = 0; x < 16; ++x) w.Wall(x, 10);
    w.AddPlayer("ann", EnemyWorld::Cell(8, 10) + glm::vec3(0.0f, 0.0f, 0.4f));
    w.Step(2);
    w.SpawnEnemy("Zombie", EnemyWorld::Cell(8, 6, -0.25f));
    int ticks = 0;
    for (; ticks < 60 * 20 && w.hits.empty(); ++ticks) w.Step();
    EXPECT_FALSE(w.hits.empty()) << "the player was never reached";
}

// Walled in, an enemy can reach nobody: after giveUpAfter without headway the host puts it at a
// spawner that the field reaches, not at one walled in as well. Time spent attacking is headway.
TEST_F(EnemyMovementTest, AnEnemyThatGetsNowhereGoesBackToASpawnerTheFieldReaches) {
    EnemyWorld w;
    for (const GridPoint pen : {GridPoint(3, 3), GridPoint(15, 3)})
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz)
                if (dx || dz) w.Wall(pen.x + dx, pen.z + dz);
    w.AddPlayer("ann", EnemyWorld::Cell(10, 17));
    w.StartWaves([](EnemySpawning& s) { s.initialZombiesToSpawn = 0; });
    w.Spawner(EnemyWorld::Cell(15, 3));
    const glm::vec3 open = EnemyWorld::Cell(9, 12);
    w.Spawner(open);
    w.Step(5);
    GameObject& penned = w.SpawnEnemy("Zombie", EnemyWorld::Cell(3, 3, -0.25f));
    GameObject& attacking = w.SpawnEnemy("Zombie", EnemyWorld::Cell(10, 8, -0.25f));
    for (GameObject* o : {&penned, &attacking})
        o->GetComponent<EnemyMovement>()->giveUpAfter = 2.0f;
    GameObject& barricade = w.engine.CreateObject("Barricade Ann");
    barricade.tag = "Barricade";
    barricade.transform().localPosition = EnemyWorld::Cell(10, 9);
    Collider::AddBox(barricade, 1.0f, 1.0f);
    int blows = 0;
    EnemyHooks::Of(w.engine).damageBarricade = [&](GameObject&, float) { return ++blows > 0; };
    w.Step();
    const glm::vec3 attackingAt = attacking.transform().position();

    int ticks = 0;
    const auto flat = [](glm::vec3 a, glm::vec3 b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    };
    for (; ticks < 60 * 4 && flat(penned.transform().position(), EnemyWorld::Cell(3, 3)) < 2.0f;
         ++ticks)
        w.Step();
    EXPECT_GT(ticks, 60 * 2 - 5);
    EXPECT_LT(flat(penned.transform().position(), open), 0.05f);
    EXPECT_GT(blows, 0);
    EXPECT_LT(flat(attacking.transform().position(), attackingAt), 0.5f);
}

// Off the grid no cell leads anywhere: the enemy makes for the nearest player, back onto it.
TEST_F(EnemyMovementTest, AnEnemyOffTheGridWalksBackOntoIt) {
    EnemyWorld w;
    GameObject& player = w.AddPlayer("ann", EnemyWorld::Cell(4, 10));
    w.Step(2);
    GameObject& z = w.SpawnEnemy("Zombie", {float(EnemyWorld::kCorner) - 2.0f, -0.25f, 0.5f});
    const float before = glm::distance(z.transform().position(), player.transform().position());
    w.Seconds(2.0f);
    const glm::vec3 p = z.transform().position();
    EXPECT_TRUE(w.pathfinding->IsValid(w.pathfinding->GameToGrid(p.x, p.z)));
    EXPECT_LT(glm::distance(p, player.transform().position()), before - 3.0f);
}

TEST_F(EnemyMovementTest, ACellThatNamesNobodyAliveLeadsToTheNearestAlivePlayer) {
    EnemyWorld w;
    w.AddPlayer("far", EnemyWorld::Cell(18, 18));
    GameObject& near = w.AddPlayer("near", EnemyWorld::Cell(6, 7));
    w.Step(2);
    GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6));
    w.pathfinding->cellDetails(6, 6).closestPlayer = 7;
    w.Step();
    ASSERT_FALSE(w.hits.empty());
    EXPECT_EQ(w.hits.back().player, near.name);

    // Nobody alive at all: it stands still.
    w.manager->players.clear();
    w.manager->alivePlayers.clear();
    const glm::vec3 before = z.transform().position();
    w.hits.clear();
    w.Step(30);
    EXPECT_TRUE(w.hits.empty());
    EXPECT_LT(glm::distance(z.transform().position(), before), 0.05f);
}

TEST_F(EnemyMovementTest, APauseNeverShortensALongerOne) {
    EnemyWorld w;
    EnemyMovement& m =
        *w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6)).GetComponent<EnemyMovement>();
    const float now = float(w.engine.time().time);
    EXPECT_EQ(m.stopMovement(2.0f), 0);
    EXPECT_EQ(m.stopMovement(0.3f), 1);
    EXPECT_FLOAT_EQ(m.resumeTime, now + 2.0f);
    EXPECT_EQ(m.stopMovement(2.5f), 0);
    EXPECT_FLOAT_EQ(m.resumeTime, now + 2.5f);
}

TEST_F(EnemyMovementTest, SpeedFollowsTheDifficulty) {
    for (int d = 0; d < 4; ++d) {
        EnemyWorld w(kDifficulties[d]);
        GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6));
        EnemyMovement& m = *z.GetComponent<EnemyMovement>();
        const float base = m.moveSpeed;
        const float expected[] = {base - m.moveSpeedDeduction, base, base + m.moveSpeedIncrease,
                                  base + m.moveSpeedIncreaseNightmare};
        w.Step();
        EXPECT_FLOAT_EQ(m.moveSpeed, expected[d]) << DifficultyName(kDifficulties[d]);
    }
}

// Obstacle targets: a barricade touched twice is held once and attacked before the player; a
// target behind a wall goes to the back of the list; a destroyed one leaves it.
TEST_F(EnemyMovementTest, ObstacleTargetsComeFirstWhileInSight) {
    EnemyWorld w;
    w.AddPlayer("ann", EnemyWorld::Cell(6, 7));
    w.Step(2);
    GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6));
    EnemyMovement& m = *z.GetComponent<EnemyMovement>();
    GameObject& barricade = w.engine.CreateObject("Barricade Ann");
    barricade.tag = "Barricade";
    barricade.transform().localPosition = EnemyWorld::Cell(7, 6);
    Collider::AddBox(barricade, 1.0f, 1.0f);
    const Collision touch{nullptr, &barricade, barricade.tag, barricade.name};
    m.OnCollisionEnter(touch);
    m.OnCollisionEnter(touch);
    ASSERT_EQ(m.targetList.size(), 1u);

    std::vector<std::string> damaged;
    EnemyHooks::Of(w.engine).damageBarricade = [&](GameObject& o, float) {
        damaged.push_back(o.name);
        return true;
    };
    w.Step(2);
    EXPECT_FALSE(damaged.empty());
    EXPECT_TRUE(w.hits.empty());  // the barricade first, though the player is in reach too

    // Without a component to damage, the attack is logged.
    EnemyHooks::Of(w.engine).damageBarricade = nullptr;
    {
        LogCapture log;
        w.Step();
        EXPECT_TRUE(log.Contains("No component to give damage to"));
    }

    // A sentry behind a wall: out of sight, it rotates to the back and the enemy goes on.
    GameObject& sentry = w.engine.CreateObject("Sentry");
    sentry.tag = "Sentry";
    sentry.transform().localPosition = EnemyWorld::Cell(6, 2);
    Collider::AddBox(sentry, 0.8f, 0.8f);
    w.Wall(6, 4);
    m.targetList.clear();
    m.TargetSentry(sentry);
    m.TargetSentry(barricade);
    w.hits.clear();
    w.Step();
    EXPECT_TRUE(m.sentryBlocked);
    ASSERT_EQ(m.targetList.size(), 2u);
    EXPECT_EQ(m.targetList[0].get(), &barricade);
    EXPECT_FALSE(w.hits.empty());  // a blocked target leaves the frame to the player

    w.engine.Destroy(barricade);
    w.engine.Destroy(sentry);
    w.Step(3);  // one gone target leaves per frame
    EXPECT_TRUE(m.targetList.empty());
    w.hits.clear();
    w.Step();
    EXPECT_FALSE(w.hits.empty());  // back on the player

    // Standing inside a sentry gun's collider, its ray meets nothing, and nothing in the way
    // either: it attacks at once, as it would from outside.
    std::vector<std::string> sentryHits;
    EnemyHooks::Of(w.engine).damageSentryGun = [&](GameObject& o, float) {
        sentryHits.push_back(o.name);
        return true;
    };
    GameObject& around = w.engine.CreateObject("Sentry Around");
    around.tag = "Sentry";
    around.transform().localPosition = z.transform().position() + glm::vec3(0.2f, 0.0f, 0.0f);
    Collider::AddBox(around, 2.0f, 2.0f);
    m.TargetSentry(around);
    w.Step();
    EXPECT_EQ(sentryHits, std::vector<std::string>{"Sentry Around"});
}

}  // namespace
}  // namespace quarrow
