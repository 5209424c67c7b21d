/*
 * Hits an enemy or asks it for a drop directly, then reads the outcome from its animation, its
 * movement pause, the tagged objects in the world and the wave counters. Random numbers start from
 * the same seed in every test, so the drop counts repeat from run to run.
 */
#include "enemies/EnemyHealth.h"

#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "enemies/EnemyWorld.h"
#include "enemies/PowerupDrop.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

using test::EnemyWorld;

class EnemyHealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(3);
    }
    // Printing is a global switch, so it is turned back on for whatever test runs next, even after
    // a failed assertion.
    void TearDown() override { Log::SetPrintEnabled(true); }
};

struct HitCase {
    const char* source;
    bool mega;
    float damage;
    const char* clip;  // what plays after the hit
    float pause;       // seconds the enemy stands
};

class Reactions : public EnemyHealthTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Reactions, FlinchOrDieByWeaponAndKind) {
    const HitCase& c = GetParam();
    EnemyWorld w;
    GameObject& z = w.SpawnEnemy(c.mega ? "Mega_Zombie" : "Zombie", EnemyWorld::Cell(6, 6));
    w.Step();
    EnemyHealth& h = *z.GetComponent<EnemyHealth>();
    // Read after the step and just before the hit: no time passes in between, so the pause can be
    // compared with exactly now + pause.
    const float now = float(w.engine.time().time);
    const bool kills = h.TakeDamage(c.damage, c.source);
    // Damage equal to the health already kills. Health is not held at zero either: the rest may be
    // negative.
    EXPECT_EQ(kills, c.damage >= h.spawnHealth);
    EXPECT_EQ(h.Health(), h.spawnHealth - c.damage);
    EXPECT_EQ(z.GetComponent<Animator>()->current(), c.clip);
    const float resume = z.GetComponent<EnemyMovement>()->resumeTime;
    // Without a pause the resume time must stay strictly in the past; a hit that merely set it to
    // now would fail.
    if (c.pause > 0.0f)
        EXPECT_FLOAT_EQ(resume, now + c.pause);
    else
        EXPECT_LT(resume, now);
}

// A regular zombie flinches for 0.3 s from the Shotgun and the Explosive, while a mega walks on
// after the same Shotgun hit. Both deaths hold the enemy for 2 s, the time after which the next
// test expects the body to be gone.
INSTANTIATE_TEST_SUITE_P(Cases, Reactions,
                         ::testing::Values(HitCase{"Pistol", false, 10, "Walk", 0},
                                           HitCase{"SMG", false, 10, "Walk", 0},
                                           HitCase{"Sentry Gun", false, 10, "Walk", 0},
                                           HitCase{"Shotgun", false, 10, "Hit", 0.3f},
                                           HitCase{"Explosive", false, 10, "Hit", 0.3f},
                                           HitCase{"Shotgun", true, 10, "Walk", 0},
                                           HitCase{"Pistol", false, 100, "ZombieDeath", 2.0f},
                                           HitCase{"Rifle", true, 1600, "ZombieDeath", 2.0f}));

TEST_F(EnemyHealthTest, ADeathSoundsBleedsAndEndsInOneDieAfterTheClip) {
    EnemyWorld w;
    w.engine.CreateObject("Audio").AddComponent<AudioManager>();  // no sounds: it names them
    GameObject& spawnerPoint = w.Spawner(EnemyWorld::Cell(2, 2));
    (void)spawnerPoint;
    EnemySpawning& waves = w.StartWaves();
    w.Step(2);
    // Spawned through the waves, whose count of living enemies and round are checked at the end.
    GameObject* z = waves.SpawnEnemy("Zombie");
    ASSERT_NE(z, nullptr);
    z->transform().SetPosition(EnemyWorld::Cell(6, 6, -0.25f));
    w.Step();
    EnemyHealth& h = *z->GetComponent<EnemyHealth>();
    h.powerups.clear();  // nothing drops: this test counts objects

    LogCapture log;
    EXPECT_TRUE(h.TakeDamage(150.0f, "Shotgun"));
    EXPECT_TRUE(log.ContainsSubstring("Sound Zombie"));
    const auto pools = w.engine.FindAllWithTag("BloodPool");
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0]->transform().position(), EnemyWorld::Cell(6, 6, h.bloodPoolYPos));

    // A corpse takes no more damage and gives no second kill.
    EXPECT_FALSE(h.TakeDamage(10.0f, "Shotgun"));
    // 100 health less the first 150. Had the corpse taken the second hit, this would be -60.
    EXPECT_EQ(h.Health(), -50.0f);

    w.Seconds(1.5f);
    ASSERT_NE(w.engine.FindWithTag("Enemy"), nullptr) << "gone before the death clip ended";
    w.Seconds(0.5f);
    // 1.5 s and 0.5 s make the 2 s of the death pause: the body is still there at the first check
    // and gone at the second.
    EXPECT_EQ(w.engine.FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(waves.enemiesAlive, 0.0f);  // counted down exactly once
    EXPECT_EQ(waves.state().CurrentRound(), 2);
    // The pool outlasts the body, and neither the ignored hit nor the removal adds another.
    EXPECT_EQ(w.engine.FindAllWithTag("BloodPool").size(), 1u);
}

TEST_F(EnemyHealthTest, NoBloodWhenTheMatchHasItTurnedOff) {
    EnemyWorld w;
    w.manager->bloodTurnedOn = false;
    GameObject& z = w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6));
    w.Step();
    // Far more than a zombie's 100 health, so this is a death, which leaves a pool when blood is
    // on.
    z.GetComponent<EnemyHealth>()->TakeDamage(500.0f, "Rifle");
    EXPECT_TRUE(w.engine.FindAllWithTag("BloodPool").empty());
}

// With a chance C a regular zombie drops in (C + 1) of 100 deaths; each template alike.
TEST_F(EnemyHealthTest, DropChancesCountTheDrawOfZero) {
    EnemyWorld w;
    EnemyHealth& h = *w.SpawnEnemy("Zombie", EnemyWorld::Cell(6, 6)).GetComponent<EnemyHealth>();
    // Of 4000 draws, chance 0 should give about 40 drops (1 in 100) and chance 10 about 440 (11 in
    // 100); the bounds leave over three standard deviations either way. Taken as plain percentages
    // the means would be 0 and 400. Since 400 also fits the second range, the first row is the one
    // that tells the two rules apart.
    for (const auto& [chance, lo, hi] : {std::tuple{0.0f, 18, 65}, std::tuple{10.0f, 370, 510}}) {
        h.powerupSpawnPercentChance = chance;
        int drops = 0;
        for (int i = 0; i < 4000; ++i)
            if (GameObject* d = h.SpawnPowerUp()) {
                ++drops;
                // Each drop is removed at once so that thousands of draws do not fill the world.
                w.engine.Destroy(*d);
            }
        EXPECT_GE(drops, lo) << "chance " << chance;
        EXPECT_LE(drops, hi) << "chance " << chance;
    }
}

TEST_F(EnemyHealthTest, AMegaAlwaysDropsTheFirstPowerupWhichLiesUntilItsTime) {
    EnemyWorld w;
    EnemyHealth& h =
        *w.SpawnEnemy("Mega_Zombie", EnemyWorld::Cell(6, 6)).GetComponent<EnemyHealth>();
    for (int i = 0; i < 30; ++i) {
        GameObject* d = h.SpawnPowerUp();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, h.powerups[0] + "(Clone)");
        EXPECT_EQ(d->tag, "Powerup");
        w.engine.Destroy(*d);
    }
    // Set before the spawn, so that the next drop lives one second: it is looked for at 0.9 s and
    // again at 1.1 s.
    h.powerupDespawnTime = 1.0f;
    // An ObjectRef turns false once its object is destroyed, where a plain pointer would be left
    // dangling.
    const ObjectRef drop(h.SpawnPowerUp());
    w.Seconds(0.9f);
    EXPECT_TRUE(drop);
    w.Seconds(0.2f);
    EXPECT_FALSE(drop);
}

}  // namespace
}  // namespace quarrow
