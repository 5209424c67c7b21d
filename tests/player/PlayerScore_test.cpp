/*
 * Checks how the score component books kills, payments and the end of a game, using a real
 * single-player world. Booked supplies the world, the player and its score component; a test
 * prepares the player state, calls the component or the match manager, and then reads the results
 * from two places: the player state for this game and the settings store for the lasting
 * statistics. Every Booked has its own engine, so no count carries over between cases.
 */
#include "player/PlayerScore.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerHooks.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

struct Booked {
    test::PlayerWorld world;
    GameObject* player;
    PlayerScore* score;
    explicit Booked(test::WorldOptions o) : world(o) {
        // The session has to run before the spawn, because the player is instantiated through it.
        world.StartSinglePlayer();
        player = &world.SpawnPlayer();
        score = player->GetComponent<PlayerScore>();
        world.Step(2);
    }
    PlayerState& State() { return world.StateOf(*player); }
    int Stat(const std::string& key) { return world.engine->settings().GetInt(key); }
};

TEST(PlayerScore, AKillIsBookedTimesTheDifficultyWithItsStatistics) {
    struct Case {
        int difficulty;
        int score;
        bool unknown;
    };
    // The factor is the difficulty plus one, so 10 points at difficulty 2 become 30. Values
    // outside 0 to 3, such as 7 and -1, log an error and book the plain 10. Money is never
    // multiplied.
    for (const Case& c : {Case{0, 10, false}, Case{1, 20, false}, Case{2, 30, false},
                          Case{3, 40, false}, Case{7, 10, true}, Case{-1, 10, true}}) {
        Booked b({.difficulty = Difficulty(c.difficulty), .costume = 9});  // Ninja
        LogCapture log;
        b.score->ChangeScore(10, "Pistol", 5);
        EXPECT_EQ(b.State().Score(), c.score) << c.difficulty;
        EXPECT_EQ(b.State().Money(), 5);
        EXPECT_EQ(b.State().NumKills(), 1);
        EXPECT_EQ(log.Contains("ERROR: unknown difficulty"), c.unknown);
        EXPECT_EQ(b.Stat("PistolKills"), 1);
        EXPECT_EQ(b.Stat("totalKills"), 1);
        EXPECT_EQ(b.Stat("NinjaKills"), 1);
    }
    Booked b({});
    b.score->ChangeScore(10, "Grenade Launcher", 0);
    EXPECT_EQ(b.Stat("Grenade LauncherKills"), 1);
    EXPECT_EQ(b.Stat("KratmanKills"), 1);
}

TEST(PlayerScore, PayingNeedsTheWholeAmount) {
    Booked b({});
    b.State().SetMoney(49);
    EXPECT_FALSE(b.score->RemoveMoney(50));
    EXPECT_EQ(b.State().Money(), 49);
    EXPECT_EQ(b.Stat("moneySpent"), 0);
    // GetInt gives 0 for a missing key as well, so only this line shows that a refused payment
    // writes nothing at all.
    EXPECT_FALSE(b.world.engine->settings().HasKey("moneySpent"));
    b.State().SetMoney(50);
    EXPECT_TRUE(b.score->RemoveMoney(50));
    EXPECT_EQ(b.State().Money(), 0);
    EXPECT_EQ(b.Stat("moneySpent"), 50);
}

TEST(PlayerScore, GameOverTurnsMoneyIntoScoreAndRecordsOnlyNewBests) {
    // 1200 points plus 35 money make 1235. Against a stored 1235 that is a tie and announces
    // nothing; against 1234 it is a new best.
    for (int stored : {1235, 1234}) {
        Booked b({});
        std::vector<std::string> achievements;
        PlayerHooks::Of(*b.world.engine).addAchievement = [&](const std::string& line) {
            achievements.push_back(line);
        };
        SettingsStore& s = b.world.engine->settings();
        s.SetInt("highestScore", stored);
        s.SetInt("highestKills", 3);
        s.SetInt("totalScore", 1000);
        b.State().SetScore(1200);
        b.State().SetMoney(35);
        b.State().SetNumKills(4);
        b.score->OnGameOver();
        EXPECT_EQ(b.State().Score(), 1235);
        EXPECT_EQ(b.State().Money(), 0);
        EXPECT_EQ(s.GetInt("highestScore"), 1235);
        EXPECT_EQ(achievements.size(), stored == 1235 ? 0u : 1u);
        if (stored == 1234) {
            EXPECT_EQ(achievements[0], "New highscore: 1,235");  // grouped, as every shown number
        }
        // The kill record rises from 3 to 4 in both rounds, yet adds no announcement of its own.
        EXPECT_EQ(s.GetInt("highestKills"), 4);
        EXPECT_EQ(s.GetInt("totalScore"), 2235);
    }
}

TEST(PlayerScore, TheEndOfTheGameBooksEveryPlayersScore) {
    Booked b({});
    b.State().SetMoney(40);
    b.world.manager->EndGame();
    EXPECT_EQ(b.State().Score(), 40);
    EXPECT_EQ(b.Stat("totalScore"), 40);
}

}  // namespace
}  // namespace quarrow
