/*
 * Plays the wave spawner in a test world, from the queue of kind names it fills each round to the
 * enemies that leave it. Tests set the tuning in the StartWaves callback, then either step frames,
 * so that delays, cap and banner act, or call BeginSpawningNextRound directly to see only what a
 * round adds to the queue. Spawning needs a registered spawner, which takes a frame or more after
 * both it and the wave object exist. Killing the last live enemy raises the round number, and the
 * next round's entries follow once the banner has ended.
 */
#include "enemies/EnemySpawning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "enemies/EnemyWorld.h"
#include "enemies/RegisterSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

using test::EnemyWorld;

int Count(const std::vector<std::string>& queue, std::string_view kind) {
    return int(std::count(queue.begin(), queue.end(), kind));
}

// Counts the tagged objects in the scene, independently of the spawner's own enemiesAlive, so that
// a test can hold one against the other.
int LiveEnemies(Engine& e) {
    return int(e.FindAllWithTag("Enemy").size());
}

void Kill(GameObject& enemy) {
    EnemyHealth& h = *enemy.GetComponent<EnemyHealth>();
    h.TakeDamage(1e6f, "Rifle");
    // Called directly so that the enemy does not linger for its death clip: the tests expect the
    // round to change, or the enemy to be gone, at once or one frame later.
    h.Die();
}

// The fixed seed makes the random round increases repeat from run to run. Printing is a global
// switch, so TearDown turns it back on for the tests that follow.
class EnemySpawningTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(11);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }
};

TEST_F(EnemySpawningTest, RoundOneIsQueuedAtAttachAndWaitsTheInitialDelayToTheExactFrame) {
    EnemyWorld w;
    w.Spawner(EnemyWorld::Cell(2, 2));
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 4;
        // Two frames' worth: the first step leaves one frame of delay, the second brings it to 0
        // and spawns in that same frame.
        s.initialSpawnDelay = 2.0f * Time::kFixedStep;
        s.spawnDelay = 0.0f;
    });
    EXPECT_EQ(Count(s.enemiesToSpawn, EnemySpawning::kRegular), 4);
    EXPECT_EQ(s.enemiesToSpawn.size(), 4u);  // round 1: no increase, no megas
    EXPECT_EQ(s.currentRound, 1);
    w.Step();
    EXPECT_EQ(LiveEnemies(w.engine), 0);
    w.Step();  // the delay reaches exactly 0 in this frame: it no longer holds spawning back
    EXPECT_EQ(LiveEnemies(w.engine), 1);
    EXPECT_EQ(s.enemiesAlive, 1.0f);
    w.Step(3);  // one enemy per frame at most
    EXPECT_EQ(LiveEnemies(w.engine), 4);
    EXPECT_TRUE(s.enemiesToSpawn.empty());
}

TEST_F(EnemySpawningTest, TheCapHoldsTenOfTwentyFiveAndEachDeathLetsOneMoreInAfterTheCountdown) {
    EnemyWorld w;
    w.Spawner(EnemyWorld::Cell(2, 2));
    w.Spawner(EnemyWorld::Cell(17, 17));
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 25;
        s.initialSpawnDelay = 0.0f;
        s.spawnDelay = 0.5f;
        s.maxNumZombies = 10.0f;
    });
    int most = 0;
    // Twelve seconds at one enemy per 0.5 s would let in over twenty, so a peak of 10 shows the
    // cap at work and not a lack of time.
    for (int t = 0; t < 60 * 12; ++t) {
        w.Step();
        most = std::max(most, LiveEnemies(w.engine));
    }
    EXPECT_EQ(most, 10);
    EXPECT_EQ(LiveEnemies(w.engine), 10);
    EXPECT_EQ(s.enemiesToSpawn.size(), 15u);

    Kill(*w.engine.FindWithTag("Enemy"));
    w.Step();
    EXPECT_EQ(LiveEnemies(w.engine), 9);
    // With the step above this makes about 0.47 s, just short of the 0.5 s delay; the next 0.1 s
    // passes it. A countdown that had run on while the cap was full would have let the replacement
    // in already.
    w.Seconds(0.45f);  // the countdown runs only now that there is room
    EXPECT_EQ(LiveEnemies(w.engine), 9);
    w.Seconds(0.1f);
    EXPECT_EQ(LiveEnemies(w.engine), 10);
    EXPECT_EQ(s.enemiesToSpawn.size(), 14u);
    EXPECT_EQ(s.currentRound, 1);
}

TEST_F(EnemySpawningTest, TheRoundEndsWhenTheLastLiveEnemyDiesAndTheQueueKeepsSpawning) {
    EnemyWorld w;
    w.Spawner(EnemyWorld::Cell(2, 2));
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 5;
        s.initialSpawnDelay = 0.0f;
        s.spawnDelay = 3.0f;  // long: the first enemy dies before the second comes
        s.increaseZombieRange = {2, 3};
        s.bannerChangeTime = 0.5f;
        s.bannerLength = 1.0f;
    });
    // The first enemy also waits out spawnDelay, so it appears at about 3 s and the second is due
    // at about 6 s. At 3.2 s one is alive and four are queued.
    w.Seconds(3.2f);
    ASSERT_EQ(LiveEnemies(w.engine), 1);
    Kill(*w.engine.FindWithTag("Enemy"));
    // No frame has run since the kill: the death itself moves the round on, although four enemies
    // of round 1 are still to come.
    EXPECT_EQ(s.state().CurrentRound(), 2);
    EXPECT_EQ(s.currentRound, 2);
    EXPECT_EQ(s.mapChangeRef, 2);
    EXPECT_EQ(s.enemiesToSpawn.size(), 4u);  // still queued, still coming
    w.Seconds(1.1f);  // the banner has ended: round 2 is queued on top (5 + 2)
    // The range {2, 3} leaves out its upper bound, so the increase is exactly 2.
    EXPECT_EQ(s.enemiesToSpawn.size(), 4u + 7u);
    EXPECT_EQ(s.initialZombiesToSpawn, 7);
    w.Seconds(2.0f);
    // About 6.3 s in all, just after the second enemy was due. Had the banner paused the
    // countdown, nobody would be here yet.
    EXPECT_EQ(LiveEnemies(w.engine), 1);  // spawning went on through the banner
    EXPECT_EQ(s.state().CurrentRound(), 2);
}

TEST_F(EnemySpawningTest, EachRoundAddsTwoThreeOrFourForTheRangeTwoToFive) {
    EnemyWorld w;
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 6;
        s.increaseZombieRange = {2.0f, 5.9f};  // the bounds are truncated: [2, 5)
    });
    std::set<int> seen;
    for (int round = 0; round < 300; ++round) {
        const int before = s.initialZombiesToSpawn;
        // Emptied first so that the size checked below is that of a single round.
        s.enemiesToSpawn.clear();
        s.BeginSpawningNextRound();
        seen.insert(s.initialZombiesToSpawn - before);
        ASSERT_EQ(s.enemiesToSpawn.size(), std::size_t(s.initialZombiesToSpawn));
    }
    // 300 draws make it practically impossible to miss one of the three values; a 5 here would
    // mean that the upper bound had been included or not truncated.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

struct RoundCase {
    Difficulty difficulty;
    int multiplier;             // on Hard and Nightmare
    std::vector<int> regulars;  // rounds 1, 2, 3 with an increase of 2
};

class RoundCounts : public EnemySpawningTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundCounts, CompoundOnHardAndNightmare) {
    const RoundCase& c = GetParam();
    EnemyWorld w(c.difficulty);
    EnemySpawning& s = w.StartWaves([&](EnemySpawning& s) {
        s.initialZombiesToSpawn = 6;
        s.increaseZombieRange = {2, 3};
        s.hardModeZombieMultiplier = c.multiplier;
        s.nightmareModeZombieMultiplier = c.multiplier;
        // Keeps the mega rounds out of reach.
        s.mapChangeRound = 99;
    });
    std::vector<int> rounds = {Count(s.enemiesToSpawn, EnemySpawning::kRegular)};
    for (int r = 0; r < 2; ++r) {
        // The queue is not cleared between rounds, so each round's share is the difference between
        // two counts.
        const int before = Count(s.enemiesToSpawn, EnemySpawning::kRegular);
        s.BeginSpawningNextRound();
        rounds.push_back(Count(s.enemiesToSpawn, EnemySpawning::kRegular) - before);
    }
    EXPECT_EQ(rounds, c.regulars);
}

// The increase is added before multiplying, and the product is the base of the next round. Hard:
// (6 + 2) * 2 = 16, then (16 + 2) * 2 = 36. Nightmare: (6 + 2) * 3 = 24, then (24 + 2) * 3 = 78.
// Round 1 is never multiplied.
INSTANTIATE_TEST_SUITE_P(Difficulties, RoundCounts,
                         ::testing::Values(RoundCase{Difficulty::Normal, 2, {6, 8, 10}},
                                           RoundCase{Difficulty::Hard, 2, {6, 16, 36}},
                                           RoundCase{Difficulty::Nightmare, 3, {6, 24, 78}}));

// The rounds played through the stand-in banner, which resets the map-change count one round
// after the mega round: on Nightmare with three rounds per map, 3, 6 and 9 megas.
TEST_F(EnemySpawningTest, MegaRoundsComeEveryMapChangeAndGrowByDifficulty) {
    for (const auto& [difficulty, megas] :
         {std::pair{Difficulty::Normal, std::vector<int>{1, 2, 3}},
          std::pair{Difficulty::Hard, std::vector<int>{2, 4, 6}},
          std::pair{Difficulty::Nightmare, std::vector<int>{3, 6, 9}}}) {
        EnemyWorld w(difficulty);
        EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
            s.mapChangeRound = 3;
            s.initialSpawnDelay = 1e9f;  // nothing spawns: the queue shows what each round adds
            s.bannerChangeTime = 0.1f;
            s.bannerLength = 0.2f;
        });
        std::vector<int> megaRounds, perRound;
        for (int round = 2; round <= 10; ++round) {
            const int before = Count(s.enemiesToSpawn, EnemySpawning::kMega);
            // Sets the round directly, in place of a last death. The 0.3 s that follow outlast the
            // 0.2 s banner, so the round's entries are queued, and the map-change count is
            // settled, before the next round is set.
            s.state().SetCurrentRound(round);
            w.Seconds(0.3f);
            if (const int added = Count(s.enemiesToSpawn, EnemySpawning::kMega) - before) {
                megaRounds.push_back(round);
                perRound.push_back(added);
            }
        }
        EXPECT_EQ(megaRounds, (std::vector<int>{3, 6, 9})) << DifficultyName(difficulty);
        EXPECT_EQ(perRound, megas) << DifficultyName(difficulty);
    }
}

TEST_F(EnemySpawningTest, CompoundingSaturatesAndTheQueueStaysBounded) {
    EnemyWorld w(Difficulty::Nightmare);
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 6;
        s.nightmareModeZombieMultiplier = 1000;
        s.maxQueuedEnemies = 500;
        s.mapChangeRound = 2;
        // Equal to mapChangeRound, so this counts as a mega round. No frames run in the loop
        // below, so no banner resets it and the megas press against the queue limit too.
        s.mapChangeRef = 2;
    });
    LogCapture log;
    // Even with no increase, 6 grows to 6,000, then 6,000,000, then 6,000,000,000, which is past
    // INT_MAX in the third round. The remaining rounds check that the count stays there instead of
    // wrapping to a negative number.
    for (int round = 0; round < 10; ++round) s.BeginSpawningNextRound();
    EXPECT_EQ(s.initialZombiesToSpawn, INT_MAX);
    EXPECT_EQ(s.enemiesToSpawn.size(), 500u);
    // Entries are refused round after round, but the message comes once.
    EXPECT_EQ(log.Count("500 enemies are queued already: further ones are not"), 1);
}

TEST_F(EnemySpawningTest, WithoutSpawnersNothingSpawnsOrCountsUntilOneRegisters) {
    EnemyWorld w;
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 3;
        s.initialSpawnDelay = 0.0f;
        s.spawnDelay = 0.1f;
    });
    w.Seconds(1.0f);
    EXPECT_EQ(LiveEnemies(w.engine), 0);
    EXPECT_EQ(s.enemiesAlive, 0.0f);
    EXPECT_EQ(s.enemiesToSpawn.size(), 3u);
    // A direct call fails in the same way: it returns null and leaves the count alone.
    EXPECT_EQ(s.SpawnEnemy(s.zombiePrefab), nullptr);
    EXPECT_EQ(s.enemiesAlive, 0.0f);

    w.Spawner(EnemyWorld::Cell(5, 5));
    // The delay ran out while there was no spawner, hence no further wait. The next entry has to
    // wait 0.1 s, six frames, so three steps show just one enemy.
    w.Step(3);  // registers on its first frame; the waiting entry goes at once
    EXPECT_EQ(LiveEnemies(w.engine), 1);
    EXPECT_EQ(s.enemiesAlive, 1.0f);
}

TEST_F(EnemySpawningTest, AMisspelledEntryIsLoggedAndDroppedWithoutSpawning) {
    EnemyWorld w;
    w.Spawner(EnemyWorld::Cell(5, 5));
    EnemySpawning& s = w.StartWaves([](EnemySpawning& s) {
        s.initialZombiesToSpawn = 0;
        s.initialSpawnDelay = 0.0f;
        s.spawnDelay = 0.0f;
    });
    // Replaces the whole queue with a name that matches neither kind.
    s.enemiesToSpawn = {"regullar"};
    LogCapture log;
    w.Step(3);
    EXPECT_TRUE(log.Contains("Error trying to spawn thing, probable spelling error"));
    EXPECT_TRUE(s.enemiesToSpawn.empty());
    EXPECT_EQ(LiveEnemies(w.engine), 0);
    EXPECT_EQ(s.enemiesAlive, 0.0f);
}

TEST_F(EnemySpawningTest, MegasStandAtPointTwoAndRegularsAtTheSpawnersHeight) {
    EnemyWorld w;
    GameObject& spawner = w.Spawner(EnemyWorld::Cell(5, 5, 3.0f));
    // Checked before any frame runs: the height of 3 asked for has already given way to kHeight.
    EXPECT_EQ(spawner.transform().position().y, RegisterSpawner::kHeight);
    EnemySpawning& s = w.StartWaves();
    w.Step(2);
    GameObject* regular = s.SpawnEnemy("Zombie");
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->transform().position(), EnemyWorld::Cell(5, 5, RegisterSpawner::kHeight));
    // Moved off its usual height so that the mega's 0.2 cannot have come from the spawner.
    spawner.transform().localPosition.y = 1.5f;
    GameObject* mega = s.SpawnEnemy("Mega_Zombie");
    ASSERT_NE(mega, nullptr);
    EXPECT_EQ(mega->transform().position(), EnemyWorld::Cell(5, 5, 0.2f));
    EXPECT_EQ(s.enemiesAlive, 2.0f);
}

TEST_F(EnemySpawningTest, ASpawnerRegistersOnceTheWaveSpawningEntityExists) {
    EnemyWorld w;
    GameObject& spawner = w.Spawner(EnemyWorld::Cell(5, 5));
    // Without a wave object the spawner stays unregistered and keeps trying, so the order in which
    // the two appear does not matter.
    w.Step(10);
    EXPECT_FALSE(spawner.GetComponent<RegisterSpawner>()->registered);
    EnemySpawning& s = w.StartWaves();
    w.Step(3);
    EXPECT_TRUE(spawner.GetComponent<RegisterSpawner>()->registered);
    // Several frames have passed since both existed, so a spawner that registered on each of them
    // would be listed more than once.
    ASSERT_EQ(s.spawners.size(), 1u);
    EXPECT_EQ(s.spawners[0].spawnPoint.get(), &spawner);
}

}  // namespace
}  // namespace quarrow
