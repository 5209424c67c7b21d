// The lobby's settings on the host: stepping with its wraps, stored choices, and the locks with
// their reasons, thresholds from the statistics in the settings store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "session/CharacterCatalogue.h"
#include "session/LevelRequirements.h"
#include "session/SessionWorld.h"

namespace quarrow::test {
namespace {

// A host alone in its lobby. The members depend on their order: host is a player inside world, and
// store belongs to that player's engine.
class Settings : public ::testing::Test {
protected:
    SessionWorld world;
    Player& host = world.Add("Ann");
    SettingsStore& store = host.engine->settings();

    // Hosts with the stored statistics and choices given, and the lock thresholds set.
    void Open(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        // Written before hosting, because the lobby takes its choices from the store as it opens.
        for (const auto& [key, value] : stored) store.SetInt(key, value);
        world.Host(host, "Friday");
        // The panel exists only once the lobby is open, so the thresholds come after the lobby has
        // already drawn itself with its own.
        LobbyPanel& p = panel();
        p.hardUnlockScore = 10000;
        p.nightmareUnlockScore = 50000;
        p.unlockNightOnRound = 8;
        // The displays once more with these thresholds, in the order of the lobby's start.
        lobby().SyncDifficulty();
        lobby().SyncActiveMap();
        // Each lock may write the reason text and the latest one stays, so the order of these
        // calls settles which is shown.
        lobby().SyncTime();
    }
    LobbyCallbacks& lobby() { return *host.lobby(); }
    LobbyPanel& panel() { return *host.panel(); }
    LobbyState& state() { return lobby().state(); }
    bool startable() { return panel().startGameButton.interactable; }
    const std::string& reason() { return panel().lockedReasonTMP.text; }
    // Moves a setting by i places, not to i, then runs one tick so that the displays and the
    // shared state have caught up.
    void Step(const char* setting, int i) {
        lobby().ChangeSetting(setting, i);
        world.Step(1);
    }
};

TEST_F(Settings, EachSettingWrapsAtBothEndsAndIsStored) {
    // A score this high opens all four difficulties. Starting from 3, one step up wraps to 0, and
    // one step down from there returns to 3.
    Open({{"totalScore", 1000000}, {"lastDifficulty", 3}});
    Step("difficulty", +1);
    EXPECT_EQ(state().difficulty(), 0);
    EXPECT_EQ(panel().difficultyLevelTMP().text, "Easy");
    Step("difficulty", -1);
    EXPECT_EQ(state().difficulty(), 3);
    EXPECT_EQ(panel().difficultyLevelTMP().text, "Nightmare");
    EXPECT_EQ(store.GetInt("lastDifficulty"), 3);
    EXPECT_EQ(host.global()->difficulty, Difficulty::Nightmare);

    // With four maps the step down from 0 lands on 3 and the next step up is back at 0.
    panel().maps = {"Random", "One", "Two", "Three"};
    Step("map", -1);
    EXPECT_EQ(state().activeMap(), 3);
    EXPECT_EQ(store.GetInt("lastMap"), 3);
    Step("map", +1);
    EXPECT_EQ(state().activeMap(), 0);

    // There are two times, 0 for day and 1 for night, so a step either way from one gives the
    // other.
    Step("time", -1);
    EXPECT_EQ(state().time(), 1);
    EXPECT_EQ(store.GetInt("lastTime"), 1);
    Step("time", +1);
    EXPECT_EQ(state().time(), 0);
    EXPECT_EQ(panel().timeTMP().text, "Day");

    Step("colour", +1);  // no such setting: nothing
    EXPECT_EQ(state().time(), 0);
}

TEST_F(Settings, TheArrowButtonsStepTheirSettings) {
    Open({{"totalScore", 1000000}, {"lastDifficulty", 0}});
    // The right arrow adds one and the left takes one off: difficulty 0 becomes 1, and time 0
    // wraps round to 1.
    panel().difficultyTMP.right.button.Click();
    panel().timeParent.left.button.Click();
    world.Step(1);
    EXPECT_EQ(state().difficulty(), 1);
    EXPECT_EQ(state().time(), 1);
}

TEST_F(Settings, StoredChoicesOutOfRangeComeBackAsTheFirst) {
    // A stored value past an end goes to the opposite end and is not reduced by a remainder: 7
    // among four difficulties gives 0, not 3, and -4 among two times gives 1, not 0.
    Open({{"lastDifficulty", 7}, {"lastMap", 99}, {"lastTime", -4}});
    EXPECT_EQ(state().difficulty(), 0);
    EXPECT_EQ(store.GetInt("lastDifficulty"), 0);
    EXPECT_EQ(panel().difficultyLevelTMP().text, "Easy");
    EXPECT_EQ(state().activeMap(), 0);
    EXPECT_EQ(store.GetInt("lastMap"), 0);
    EXPECT_EQ(state().time(), 1);  // below 0 wraps to the highest
    EXPECT_EQ(host.global()->difficulty, Difficulty::Easy);
}

TEST_F(Settings, HardAndNightmareWaitForTheirTotalScore) {
    // One point short of Hard. The random map is open by day, so difficulty is the only lock in
    // play.
    Open({{"totalScore", 9999}, {"RandomBest", 20}, {"lastDifficulty", 0}});
    EXPECT_TRUE(startable());
    EXPECT_FALSE(panel().lockedReasonTMP.shown);
    // Two places at once, from Easy (0) to Hard (2).
    Step("difficulty", +2);
    EXPECT_EQ(panel().difficultyLevelTMP().text, "Hard");
    EXPECT_FALSE(startable());
    EXPECT_TRUE(panel().lockedReasonTMP.shown);
    EXPECT_EQ(reason(), "Hard: <b>10,000</b> total score");
    EXPECT_TRUE(panel().lockedDifficultyIcon().shown);
    EXPECT_TRUE(lobby().lockedDifficulty);
    // Still locked, but the reason has to follow the new choice with its own threshold.
    Step("difficulty", +1);
    EXPECT_EQ(reason(), "Nightmare: <b>50,000</b> total score");
    Step("difficulty", -2);
    EXPECT_EQ(panel().difficultyLevelTMP().text, "Normal");
    EXPECT_TRUE(startable());
    EXPECT_FALSE(panel().lockedReasonTMP.shown);
    EXPECT_FALSE(panel().lockedDifficultyIcon().shown);

    // Reaching the threshold is enough: 10,000 against 10,000 opens Hard. Storing the score
    // changes nothing by itself; the step that follows makes the lock look again.
    store.SetInt("totalScore", 10000);
    Step("difficulty", +1);
    EXPECT_TRUE(startable());
    EXPECT_FALSE(panel().lockedDifficultyIcon().shown);
}

TEST_F(Settings, AFreshProfileHasOnlyTheRandomMapOpen) {
    Open();
    // The index of the first locked map: with 1, only map 0 can be played.
    EXPECT_EQ(panel().levelRequirements->startLockedMapsIndex, 1);
    EXPECT_EQ(store.GetInt("unlockLevels"), 0);
    EXPECT_EQ(panel().mapNameTMP().text, "Randomly\nGenerated");
    EXPECT_TRUE(startable());
    Step("map", +1);
    EXPECT_EQ(panel().mapNameTMP().text, "Ruins");
    EXPECT_FALSE(startable());
    // The reason and the background use the map's key, "Random", while the panel shows a longer
    // name for it.
    EXPECT_EQ(reason(), "Survive to round 5 on <b>Random</b> to unlock Ruins");
    EXPECT_TRUE(panel().lockedMapIcon().shown);
    EXPECT_EQ(panel().lobbyBackground.texture, "map:Ruins");
    Step("map", -1);
    EXPECT_TRUE(startable());
    EXPECT_FALSE(panel().lockedMapIcon().shown);
    EXPECT_EQ(panel().lobbyBackground.texture, "map:Random");
}

TEST_F(Settings, TheMapsOpenOneAfterAnother) {
    // Each map opens the next at round 5. Random has reached it and opens Ruins; Ruins, one round
    // short, keeps Pathways at index 2 locked.
    Open({{"RandomBest", 5}, {"RuinsBest", 4}});
    EXPECT_EQ(panel().levelRequirements->startLockedMapsIndex, 2);
    Step("map", +1);
    EXPECT_TRUE(startable());
    Step("map", +1);
    EXPECT_EQ(reason(), "Survive to round 5 on <b>Ruins</b> to unlock Pathways");

    LevelRequirements& r = *panel().levelRequirements;
    for (const std::string& m : panel().maps) store.SetInt(m + "Best", 5);
    // The stored rounds count only once the locks are computed again.
    r.ComputeLockedMaps();
    // The index starts at 1 and gains one for each map passed in turn, the last included, so it
    // ends one past the number of maps.
    EXPECT_EQ(r.startLockedMapsIndex, int(panel().maps.size()) + 1);
    EXPECT_EQ(store.GetInt("unlockLevels"), 1);
}

TEST_F(Settings, NightWaitsForTheMapsBestRoundAndFollowsTheMap) {
    // Random's round 5 is enough to open Ruins but short of the 8 that night needs, while Ruins
    // with 9 has passed it.
    Open({{"RandomBest", 5}, {"RuinsBest", 9}, {"lastTime", 1}});
    EXPECT_EQ(panel().timeTMP().text, "Night");
    EXPECT_FALSE(startable());
    EXPECT_EQ(reason(), "Survive to round 8 on <b>Random</b> to play at Night");
    EXPECT_TRUE(panel().lockedTimeIcon().shown);
    // The time itself does not change, so its lock has to be judged again whenever the map does.
    Step("map", +1);  // Ruins, best round 9: night there is open
    EXPECT_EQ(state().time(), 1);
    EXPECT_TRUE(startable());
    EXPECT_FALSE(panel().lockedTimeIcon().shown);
    EXPECT_EQ(host.global()->time, TimeOfDay::Night);
    EXPECT_EQ(host.global()->map, 1);
}

TEST_F(Settings, TheStartWaitsForEveryLockAndTheLatestReasonIsShown) {
    // Two locks at once: night with no best round, and Hard with no score.
    Open({{"lastTime", 1}, {"lastDifficulty", 2}});
    EXPECT_FALSE(startable());
    Step("time", +1);  // day: the difficulty still locks, and the general reason is back
    EXPECT_FALSE(startable());
    EXPECT_EQ(reason(), "All modes must be unlocked to play");
    // Normal has no threshold, so the last lock is gone and Start opens.
    Step("difficulty", -1);
    EXPECT_TRUE(startable());
    Step("map", +1);
    EXPECT_FALSE(startable());
    EXPECT_THAT(reason(), ::testing::StartsWith("Survive to round 5"));
}

TEST_F(Settings, ALockedStartButtonDoesNotLaunch) {
    Open({{"lastDifficulty", 3}});
    // The click has to be ignored because the button is not interactable; the ticks after it would
    // let a launch show.
    panel().startGameButton.Click();
    world.Step(2);
    EXPECT_EQ(host.scene(), "Menu");
}

TEST_F(Settings, TheCostumeArrowsSkipLockedCostumesAndWrap) {
    Open();
    CharacterCatalogue& catalogue = *host.engine->FindComponent<CharacterCatalogue>(true);
    // Three costumes with the middle one locked: from 0 a step up passes over 1 to 2, the next
    // wraps to 0, and a step down wraps back to 2.
    catalogue.characters = {{"A", "", true}, {"B", "", false}, {"C", "", true}};
    lobby().ChangeCostume(+1);
    EXPECT_EQ(store.GetInt("playerCostume"), 2);
    lobby().ChangeCostume(+1);
    EXPECT_EQ(store.GetInt("playerCostume"), 0);
    lobby().ChangeCostume(-1);
    EXPECT_EQ(store.GetInt("playerCostume"), 2);
    // The choice is stored at once, but the shared state, the table and the roster need ticks to
    // follow.
    world.Step(2);
    EXPECT_EQ(state().costumes(0), 2);
    EXPECT_EQ(host.global()->costumes.at("Ann"), 2);
    EXPECT_EQ(host.RosterCostumes(), std::vector<std::string>{"C"});

    // With nothing unlocked the search must still end: it goes round once, keeps costume 2 and
    // logs why.
    for (Character& c : catalogue.characters) c.unlocked = false;
    LogCapture log;
    lobby().ChangeCostume(+1);
    EXPECT_EQ(store.GetInt("playerCostume"), 2);
    EXPECT_TRUE(log.ContainsSubstring("Every costume is locked"));
}

TEST_F(Settings, TheGoldenCostumesHaveGoldNamesAndRokratAWiderHeadshot) {
    Open();
    CharacterCatalogue& catalogue = *host.engine->FindComponent<CharacterCatalogue>(true);
    // One entry is reused for all three costumes, so the gold and the wide size must be undone by
    // the next costume and not merely be absent from a new entry.
    LobbyHeadshots entry;
    panel().ShowHeadshot(entry, 3);
    EXPECT_EQ(entry.characterName.text, "Golden Kraty");
    EXPECT_EQ(entry.characterName.colour, panel().goldTextColor);
    EXPECT_EQ(entry.lobbyHeadshot.texture, "headshot:Golden Kraty");
    panel().ShowHeadshot(entry, 5);
    EXPECT_EQ(entry.characterName.text, "Rokrat");
    EXPECT_EQ(entry.characterName.colour, glm::vec4(1.0f));
    EXPECT_EQ(entry.lobbyHeadshot.rect.size, catalogue.rokratHeadshotDimensions);
    panel().ShowHeadshot(entry, 0);
    EXPECT_EQ(entry.lobbyHeadshot.rect.size, catalogue.defaultHeadshotDimensions);
}

}  // namespace
}  // namespace quarrow::test
