// The end-of-game statistics: which keys a game over writes, the achievement line of each new
// record, and counts that stop at the 32-bit limit.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "hud/GameOverStats.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow {
namespace {

// Gives each test an empty store and a list of the achievement lines it caused.
struct Recorded {
    MemorySettingsStore store;
    std::vector<std::string> lines;
    AchievementSink Sink() {
        // The returned function keeps a pointer to this object, so it must not be used after the
        // object is gone.
        return [this](const std::string& l) { lines.push_back(l); };
    }
};

TEST(GameOverStats, AGameOverInRoundOneAddsNoRoundsButCountsTheGameAndEveryFirstRecord) {
    Recorded r;
    // The round that ended the game is not counted as survived, so round 1 adds 1 - 1 = 0. The
    // keys are written all the same, while the best rounds record the 1 itself.
    RecordGameOver(
        r.store,
        {.round = 1, .time = TimeOfDay::Day, .difficulty = Difficulty::Normal, .mapName = "Ruins"},
        r.Sink());
    for (const char* key : {"roundsSurvived", "roundsSurvivedDay", "roundsSurvivedNormal"}) {
        EXPECT_TRUE(r.store.HasKey(key)) << key;
        EXPECT_EQ(r.store.GetInt(key), 0) << key;
    }
    EXPECT_EQ(r.store.GetInt("gamesPlayed"), 1);
    EXPECT_EQ(r.store.GetInt("highestRound"), 1);
    EXPECT_EQ(r.store.GetInt("RuinsBest"), 1);
    EXPECT_FALSE(r.store.HasKey("roundsSurvivedCoop"));
    // The order of lines is part of the check: time of day, difficulty, overall, then map.
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{"Highest Day round: 1", "Highest round on Normal: 1",
                                        "Overall highest round: 1", "Highest round on Ruins: 1"}));
}

TEST(GameOverStats, TryHighscoreWordsTimesOfDayAndDifficultiesApart) {
    struct Case {
        std::string name, line;
    };
    for (const Case& c :
         {Case{"Night", "Highest Night round: 6"}, Case{"Hard", "Highest round on Hard: 6"}}) {
        Recorded r;
        // Starts from a best of 5, so 6 beats it by one and the later 6 merely equals it.
        r.store.SetInt("highestRound" + c.name, 5);
        TryHighscore(r.store, c.name, 6, r.Sink());
        EXPECT_EQ(r.store.GetInt("highestRound" + c.name), 6);
        EXPECT_EQ(r.lines, std::vector<std::string>{c.line});
        TryHighscore(r.store, c.name, 6, r.Sink());  // equal is no record
        EXPECT_EQ(r.lines.size(), 1u);
    }
}

TEST(GameOverStats, ACoopNightGameWritesTheNightAndCoopKeysInOrder) {
    Recorded r;
    // A best of 20 is above this game's round 9, so the overall record stays and its line is
    // missing from the list below.
    r.store.SetInt("highestRound", 20);
    r.store.SetInt("PlainsBest", 3);  // a day best: untouched at night
    RecordGameOver(r.store,
                   {.round = 9,
                    .time = TimeOfDay::Night,
                    .difficulty = Difficulty::Nightmare,
                    .mapName = "Plains",
                    .players = 2},
                   r.Sink());
    // Nine rounds reached means eight survived, added to the night, difficulty and coop totals
    // alike.
    EXPECT_EQ(r.store.GetInt("roundsSurvivedNight"), 8);
    EXPECT_EQ(r.store.GetInt("roundsSurvivedNightmare"), 8);
    EXPECT_EQ(r.store.GetInt("roundsSurvivedCoop"), 8);
    // The store gives 0 for a key that was not written.
    EXPECT_EQ(r.store.GetInt("roundsSurvivedDay"), 0);
    EXPECT_EQ(r.store.GetInt("PlainsBest"), 3);
    EXPECT_EQ(r.store.GetInt("PlainsBestNight"), 9);
    EXPECT_EQ(r.store.GetInt("playWithFriend"), 1);
    EXPECT_EQ(r.store.GetInt("highestRound"), 20);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "Highest Night round: 9", "Highest round on Nightmare: 9",
                           "Highest round on Plains at night: 9", "Coop highest round: 9"}));
}

TEST(GameOverStats, AnUnknownDifficultyOrTimeWritesNoKeysOfItsOwn) {
    Recorded r;
    // The values 2 and 7 match no known time or difficulty. The general totals still count, here 4
    // - 1 = 3 rounds, but no key is made from an unknown name, and the map's best is skipped since
    // it depends on the time.
    RecordGameOver(
        r.store,
        {.round = 4, .time = TimeOfDay(2), .difficulty = Difficulty(7), .mapName = "Random"},
        r.Sink());
    EXPECT_EQ(r.store.GetInt("roundsSurvived"), 3);
    for (const char* key : {"roundsSurvivedDay", "roundsSurvivedNight", "RandomBest",
                            "RandomBestNight", "highestRoundDay"})
        EXPECT_FALSE(r.store.HasKey(key)) << key;
    EXPECT_EQ(r.lines, std::vector<std::string>{"Overall highest round: 4"});
}

TEST(GameOverStats, CountsStopAtTheLargest32BitValue) {
    Recorded r;
    // Nine more rounds would pass the limit by seven. The sum must stop there, as signed overflow
    // is undefined in C++ and could turn the total negative.
    r.store.SetInt("roundsSurvived", INT_MAX - 2);
    r.store.SetInt("gamesPlayed", INT_MAX);
    RecordGameOver(r.store, {.round = 10, .mapName = "Ruins"}, r.Sink());
    EXPECT_EQ(r.store.GetInt("roundsSurvived"), INT_MAX);
    EXPECT_EQ(r.store.GetInt("gamesPlayed"), INT_MAX);
    // Each total is limited separately, so this one still gets its full 9. The game names no
    // difficulty, so Normal is the default.
    EXPECT_EQ(r.store.GetInt("roundsSurvivedNormal"), 9);
}

}  // namespace
}  // namespace quarrow
