/*
 * Starts single-player games on one engine and follows them from the first tick to the end of the
 * game. A game begins either through StartQuickPlay with its options or through clicks from the
 * title screen to the lobby's Start. After a start the tests step the engine before they look at
 * the match, then read the manager, the settings store and the captured log. Settings that a start
 * depends on are written before it, since the lobby and the game take them up as they open.
 */
#include "scenes/QuickPlay.h"

#include <gtest/gtest.h>

#include "frontend/SessionScreen.h"
#include "frontend/TitleScreen.h"
#include "match/GlobalData.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "match/Lighting.h"
#include "netmodel/PlayerName.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/settings/SettingsStore.h"
#include "player/GameManager.h"
#include "scenes/Scenes.h"
#include "session/LobbyPanel.h"

namespace quarrow {
namespace {

class QuickPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        Random::Seed(7);
        RegisterScenes(engine);
    }
    void TearDown() override { Log::SetPrintEnabled(true); }
    // Needs the game scene to be loaded: the tag is looked up and followed without a check, so
    // call it only after a successful start and a few ticks.
    InGameManager& Manager() {
        return *engine.FindWithTag("InGameManager")->GetComponent<InGameManager>();
    }
    // Title Play, Singleplayer, then the lobby's Start, as a player clicks them.
    void PlayFromTheMenu() {
        TitleScreen* title = engine.FindComponent<TitleScreen>();
        // A failed ASSERT leaves just this helper and the caller runs on, which is why callers
        // assert the active scene straight afterwards.
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(title->Find("Play")->button.Click());
        // The ticks after each click let the next screen come up before it is looked for.
        engine.Step(2);
        SessionScreen* play = engine.FindComponent<SessionScreen>();
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(play->singleButton.Click());
        engine.Step(3);
        ASSERT_NE(play->lobby(), nullptr);
        // A locked setting disables Start, so the lobby's own reason is printed when the click is
        // refused.
        ASSERT_TRUE(play->lobby()->startGameButton.Click()) << play->lobby()->lockedReasonTMP.text;
        engine.Step(2);
    }
    Engine engine;
};

TEST_F(QuickPlayTest, TheRandomMapIsGeneratedSharedAndBuiltThenPlayBegins) {
    LogCapture log;
    ASSERT_TRUE(StartQuickPlay(
        engine, {.map = 0, .difficulty = Difficulty::Hard, .time = TimeOfDay::Night}));
    engine.Step(2);
    InGameManager& m = Manager();
    EXPECT_FALSE(m.isSpectator);
    EXPECT_EQ(m.mapInt, 0);
    EXPECT_EQ(m.lighting->time, TimeOfDay::Night);
    ASSERT_NE(m.globalDataScript, nullptr);
    EXPECT_TRUE(m.globalDataScript->LevelIsReady());  // alone: nobody else to wait for
    EXPECT_FALSE(m.levelMaker->currentLevelObjects.empty());
    EXPECT_FALSE(m.beganGame);
    // The delay is in seconds and the engine runs 60 ticks a second; two more ticks cover the
    // fraction that int() cuts off. A delay of 5 would give 302.
    engine.Step(int(m.startGameDelay * 60) + 2);
    EXPECT_TRUE(m.beganGame);
    EXPECT_TRUE(log.Contains("ready to start game"));
}

TEST_F(QuickPlayTest, AFixedMapIsShownAndNothingIsGenerated) {
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 3}));
    engine.Step(2);
    InGameManager& m = Manager();
    const auto& levels = m.levelMaker->premadeLevels;
    ASSERT_EQ(levels.size(), 13u);
    // Exactly one level may be active, the one whose index is the map number; a failure prints the
    // index.
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i]->activeSelf(), i == 3) << i;
    EXPECT_TRUE(m.levelMaker->currentLevelObjects.empty());
    // The flag belongs to a generated level, and a fixed map has none to share.
    EXPECT_FALSE(m.globalDataScript->LevelIsReady());
}

// Quick play needs a name for its run, but stores none: a first start still asks for one, and no
// install registers on the leaderboard as "Player".
TEST_F(QuickPlayTest, WithoutAStoredNameTheRunPlaysAsPlayerAndStoresNoName) {
    LogCapture log;
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 3}));
    engine.Step(5);
    EXPECT_FALSE(engine.settings().HasKey("username"));
    ASSERT_EQ(Manager().players.size(), 1u);
    EXPECT_EQ(InGameManager::StateOf(Manager().players[0].get())->username(), "Player");
    EXPECT_EQ(Manager().players[0]->name, "Player: Player");
    EXPECT_FALSE(log.ContainsSubstring("chose no costume"));
}

// The costume table is keyed by the name in the form the player's state carries.
TEST_F(QuickPlayTest, ALongNameBeyondAsciiWearsTheChosenCostume) {
    engine.settings().SetString("username", "Zo\u00eb " + std::string(200, 'x'));
    engine.settings().SetInt("playerCostume", 3);
    LogCapture log;
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 3}));
    engine.Step(5);
    ASSERT_EQ(Manager().players.size(), 1u);
    PlayerState* me = InGameManager::StateOf(Manager().players[0].get());
    // The letter outside ASCII becomes one question mark, though it takes two bytes in UTF-8. "Zo?
    // " uses 4 characters, and the x's fill what is left up to the limit.
    EXPECT_EQ(me->username(), "Zo? " + std::string(kMaxPlayerNameLength - 4, 'x'));
    EXPECT_EQ(me->PlayerCostume(), 3);
    EXPECT_FALSE(log.ContainsSubstring("chose no costume"));
}

TEST_F(QuickPlayTest, OutOfRangeOptionsAreRefused) {
    LogCapture log;
    // The 13 maps are numbered 0 to 12, so 13 is the first number out of range, as 4 is for the
    // difficulties, 0 to 3.
    EXPECT_FALSE(StartQuickPlay(engine, {.map = 13}));
    EXPECT_FALSE(StartQuickPlay(engine, {.difficulty = Difficulty(4)}));
    EXPECT_TRUE(log.ContainsSubstring("--map must be"));
}

}  // namespace
}  // namespace quarrow

namespace quarrow {
namespace {

// Zombies come out of the spawners, find the idle player and the game ends.
TEST_F(QuickPlayTest, AnIdlePlayerIsHuntedDownAndTheGameEnds) {
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 5, .difficulty = Difficulty::Nightmare}));
    engine.Step(10);
    InGameManager& m = Manager();
    ASSERT_EQ(m.players.size(), 1u);
    int ticks = 0;
    bool sawEnemy = false;
    // The bound of 14,400 ticks is four minutes of game time, so a game that never ends fails the
    // test and does not hang it.
    while (!m.gameOver && ticks < 60 * 240) {
        engine.Step(30);
        ticks += 30;
        // Looked at every half second and remembered, since no enemy need be there on the last
        // look.
        sawEnemy |= engine.FindWithTag("Enemy") != nullptr;
    }
    EXPECT_TRUE(sawEnemy);
    EXPECT_TRUE(m.gameOver) << "still alive after " << ticks << " ticks";
    EXPECT_TRUE(m.endGameCalled);
}

TEST_F(QuickPlayTest, LeavingForTheMenuAndPlayingFromItStartsAFreshGame) {
    engine.settings().SetInt("lastMap", 3);
    engine.settings().SetInt("lastDifficulty", 2);
    // The lobby opens both: the maps before the third reached round 5, and the score for Hard.
    for (const char* best : {"RandomBest", "RuinsBest", "PathwaysBest"})
        engine.settings().SetInt(best, 5);
    engine.settings().SetInt("totalScore", 10000);
    // Quick play on map 0 must leave the stored lastMap alone: the lobby later opens on map 3.
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 0}));
    engine.Step(2);
    engine.FindComponent<GameManager>(true)->RequestMenu();
    // The request is only carried out by the next ticks, so kills stored here are still in time
    // for the menu's sum: 5 + 2 = 7.
    engine.settings().SetInt("PistolKills", 5);
    engine.settings().SetInt("SMGKills", 2);
    engine.Step(2);
    ASSERT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_EQ(engine.settings().GetInt("projectileKills", 0), 7);  // recomputed at every menu load
    PlayFromTheMenu();
    ASSERT_EQ(engine.activeSceneName(), "GameScene");
    InGameManager& m = Manager();
    EXPECT_EQ(m.mapInt, 3);  // the last lobby settings
    EXPECT_EQ(IntersceneGlobal::Find(engine)->difficulty, Difficulty::Hard);
    engine.Step(int(m.startGameDelay * 60) + 2);
    EXPECT_TRUE(m.beganGame);
}

TEST_F(QuickPlayTest, AStoredDifficultyThatIsNoneComesBackInRangeInTheLobbyAndTheGame) {
    // Stored before the menu loads, because the lobby reads its last choices when it opens. The
    // valid numbers end at 3.
    engine.settings().SetInt("lastDifficulty", 7);
    engine.LoadScene("Menu");
    engine.Step(2);
    PlayFromTheMenu();
    ASSERT_EQ(engine.activeSceneName(), "GameScene");
    const IntersceneGlobal& lobby = *IntersceneGlobal::Find(engine);
    // The launched game and the store are both checked, as the corrected value has to reach each
    // of them.
    EXPECT_EQ(lobby.difficulty, Difficulty::Easy);
    EXPECT_EQ(engine.settings().GetInt("lastDifficulty"), 0);  // stored again in range
}

}  // namespace
}  // namespace quarrow
