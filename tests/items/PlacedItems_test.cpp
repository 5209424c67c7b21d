/*
 * Checks barricades and sentry guns standing in a running one-player game. Items starts the game
 * and puts a networked item on the map, and Sentry builds on it with one gun at the origin. The
 * tests set health, fire rate or grace period on the item, then call its methods or step the
 * world. They judge the outcome by synced state, statistics, played sounds and whether the object
 * still exists. Tick counts rest on 60 steps per second.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyHealth.h"
#include "items/Barricade.h"
#include "items/ItemWorld.h"
#include "items/SentryGun.h"
#include "match/GlobalData.h"
#include "netmodel/PlayerName.h"

namespace quarrow::test {
namespace {

TEST(Barricade, TheHeadingSnapsToTheFirstStrictlyNearestDirection) {
    const std::vector<float> eight{0, 45, 90, 135, 180, 225, 270, 315};
    struct Case {
        float yaw, heading;
    };
    // Distance is a plain difference of degrees: 350 lies 35 from 315 but 350 from 0, so 315 wins.
    // 22.5 is exactly as far from 0 as from 45, and only a strictly smaller distance replaces the
    // first find.
    const Case cases[] = {{100.0f, 90.0f},   // nearest
                          {22.5f, 0.0f},     // a tie keeps the earlier entry
                          {350.0f, 315.0f},  // no wrapping around the circle
                          {0.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(Barricade::Closest8Direction(c.yaw, eight), c.heading) << c.yaw;
    // With no directions to compare, the result is 360, which is none of the eight headings.
    EXPECT_EQ(Barricade::Closest8Direction(100.0f, {}), 360.0f);
}

struct Items {
    Items() {
        world.StartSinglePlayer();
        world.Step();
    }
    template <typename T>
    T& Place(const char* templateName, glm::vec3 at) {
        GameObject* o = world.net->Instantiate(templateName, at);
        // ASSERT macros return without a value, so they cannot be used in a function that returns
        // a reference; the exception fails the test instead.
        if (!o) throw std::runtime_error("the item did not build");
        // Marks the spot as occupied, so that a later check for a freed tile has something to
        // lose.
        world.manager->globalDataScript->AddPlacedItem(o->transform().position());
        return *o->GetComponent<T>();
    }
    ItemWorld world;
};

TEST(Barricade, TwoAttackersTakeOneHitPerGracePeriodBetweenThem) {
    Items s;
    Barricade& b = s.Place<Barricade>("Barricade", {2.0f, -1.0f, 2.0f});
    b.state().SetItemHealth(100.0f);
    b.gracePeriod = 1.0f;
    // 150 ticks are 2.5 s, half a second short of a fourth hit. Three hits of 10 leave 70; a grace
    // period kept for each attacker would let six through and leave 40.
    for (int tick = 0; tick < 150; ++tick) {
        b.TakeDamage(10.0f);  // two enemies attack every frame
        b.TakeDamage(10.0f);
        s.world.Step();
    }
    EXPECT_FLOAT_EQ(b.state().ItemHealth(), 70.0f);  // at 0 s, 1 s and 2 s
}

TEST(Barricade, AUsedUpBarricadeIsCountedRemovedAndItsTileFreed) {
    Items s;
    Barricade& b = s.Place<Barricade>("Barricade", {2.0f, -1.0f, 2.0f});
    // 15 survives the first hit with 5 left, and the second uses it up.
    b.state().SetItemHealth(15.0f);
    b.TakeDamage(10.0f);
    s.world.Step();
    EXPECT_EQ(s.world.events->removals, 0);
    // Waits just past the grace period, or the second hit would be ignored.
    s.world.Seconds(b.gracePeriod + 0.1f);
    b.TakeDamage(10.0f);
    // The statistic is already up when TakeDamage returns, while the removal is given two more
    // steps.
    EXPECT_EQ(s.world.Stat("barricadesDestroyed"), 1);
    s.world.Step(2);
    EXPECT_EQ(s.world.events->removals, 1);
    EXPECT_EQ(s.world.engine->FindWithTag("Barricade"), nullptr);
    EXPECT_FALSE(s.world.manager->LocationContainsItem({2.0f, -1.0f, 2.0f}));
}

// A long name with letters beyond ASCII: the barricade carries it in the form the player's own
// peer compares, so the player can still pick it up.
TEST(Barricade, APlayerWithALongNameBeyondAsciiFindsTheirOwnBarricade) {
    ItemWorld world("Zo\u00eb " + std::string(200, 'x'));
    world.StartSinglePlayer();
    GameObject& me = world.SpawnPlayer({4.0f, 0.0f, -4.9f});  // the tile (4, -4) just ahead
    world.Step(5);
    ItemWorld::Equip(me, "Barricade", 5);
    world.Step(5);
    world.Hold(Key::Space, true);
    world.Step();
    world.Hold(Key::Space, false);
    world.Step(20);
    GameObject* placed = world.engine->FindWithTag("Barricade");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->name, "Barricade Zo? " + std::string(kMaxPlayerNameLength - 4, 'x'));
    world.Hold(Key::W, true);
    world.Step(20);
    world.Hold(Key::W, false);
    EXPECT_TRUE(ItemWorld::Weapons(me).touchingBarricade);
}

// A sentry gun at the origin with enemies around it.
struct Sentry : Items {
    // The base class is built first, so the game is already running when Place binds the
    // reference.
    Sentry() : gun(Place<SentryGun>("Sentry_Gun", {0.0f, -1.0f, 0.0f})) {}
    // Ticks (from now) at which the gun fired.
    std::vector<int> ShotTicks(int ticks) {
        std::vector<int> out;
        // A shot may play any of three sounds, so their sum is the shot count.
        auto fired = [&] {
            return world.Played("Sentry0") + world.Played("Sentry1") + world.Played("Sentry2");
        };
        int seen = fired();
        for (int t = 0; t < ticks; ++t) {
            world.Step();
            // Adds the tick once per new sound, so two shots within one step would both be listed.
            for (; seen < fired(); ++seen) out.push_back(t);
        }
        return out;
    }
    SentryGun& gun;
};

TEST(SentryGun, FiresAtItsTimeBetweenShotsWhichGrowsEachRound) {
    Sentry s;
    s.gun.state().SetSentryGunFireRate(0.5f);
    s.gun.roundChangeShotDelayIncrease = 0.1f;
    GameObject& enemy = s.world.SpawnEnemy({3.0f, 0.0f, 0.0f}, {10000.0f});
    std::vector<int> shots = s.ShotTicks(100);
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(shots[1] - shots[0], 30);
    EXPECT_EQ(shots[2] - shots[1], 30);
    EXPECT_FLOAT_EQ(enemy.GetComponent<EnemyHealth>()->Health(),
                    10000.0f - float(shots.size()) * s.gun.damage);

    // The rate is a delay in seconds, and both calls lengthen it: one on this gun, one on all guns
    // in the engine. 0.5 + 0.1 + 0.1 gives 0.7 s, or 42 ticks.
    s.gun.DecreaseFireRate();
    DecreaseSentryFireRates(*s.world.engine);
    EXPECT_FLOAT_EQ(s.gun.state().SentryGunFireRate(), 0.7f);
    shots = s.ShotTicks(130);
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(shots[2] - shots[1], 42);
}

TEST(SentryGun, IdlesWithNoTargetAndWorksPastABlockedOne) {
    Sentry s;
    GameObject* top = s.gun.sentryTop.get();
    const float idleYaw = top->transform().yaw();
    s.world.Step(30);
    EXPECT_NE(top->transform().yaw(), idleYaw);  // scanning
    EXPECT_EQ(s.ShotTicks(30).size(), 0u);

    s.world.Wall({0.0f, 0.0f, 2.0f}, {2.0f, 0.4f});
    GameObject& hidden = s.world.SpawnEnemy({0.0f, 0.0f, 3.5f});  // first in, behind the wall
    s.world.Step();
    // Comes a step after the hidden enemy, so a gun that stuck to its first target would never
    // hurt this one.
    GameObject& seen = s.world.SpawnEnemy({-3.0f, 0.0f, 0.0f});
    s.world.Seconds(3.0f);
    EXPECT_FLOAT_EQ(hidden.GetComponent<EnemyHealth>()->Health(), 100.0f);
    EXPECT_LT(seen.GetComponent<EnemyHealth>()->Health(), 100.0f);
}

TEST(SentryGun, EveryShotAtADeadEnemyCountsAsAKillAndLeavingTheRangeDropsTheTarget) {
    Sentry s;
    s.gun.state().SetSentryGunFireRate(0.1f);
    GameObject& enemy = s.world.SpawnEnemy({2.0f, 0.0f, 0.0f}, {s.gun.damage * 1.5f});
    // The first shot leaves it alive, the second kills; it stands in its death clip, still shot.
    const std::size_t shots = s.ShotTicks(60).size();
    EXPECT_LE(enemy.GetComponent<EnemyHealth>()->Health(), 0.0f);
    ASSERT_GE(shots, 4u);
    // With health at 1.5 times the damage, the first shot is the only one that leaves the enemy
    // alive, so kills are shots minus one.
    EXPECT_EQ(s.world.Stat("sentryGunKills"), int(shots) - 1);
    EXPECT_EQ(ItemWorld::StateOf(s.world.SpawnPlayer()).Score(), 0);

    enemy.transform().SetPosition({20.0f, 0.0f, 0.0f});
    s.world.Step(2);
    EXPECT_TRUE(s.gun.targets.empty());
}

}  // namespace
}  // namespace quarrow::test
