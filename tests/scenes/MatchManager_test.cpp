// The match manager in a real single-player game scene: the start delay, the end of the game and
// the rewarded revive, and the host's record of placed items.
#include <gtest/gtest.h>

#include "match/GlobalData.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/Lighting.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/model/Light.h"
#include "platform/model/SceneLighting.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

class EndGameCounter : public GlobalEventListener {
public:
    // A count rather than a flag, so a test can tell one end of the game from an event raised
    // again in later frames.
    int endGames = 0;
    void OnEvent(const EndGameEvent&) override { ++endGames; }
};

class MatchManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintEnabled(false);
        // A fixed seed makes the random choices of the scene repeat from run to run.
        Random::Seed(5);
        RegisterScenes(engine);
        ASSERT_TRUE(StartQuickPlay(engine, {.map = 5}));
        // The manager is part of the game scene, so it can be looked up only after StartQuickPlay
        // has succeeded; the ASSERT above stops the set-up otherwise.
        manager = engine.FindWithTag("InGameManager")->GetComponent<InGameManager>();
        counter = &engine.CreateObject("counter").AddComponent<EndGameCounter>();
    }
    void TearDown() override { Log::SetPrintEnabled(true); }
    PlayerState& Player() { return *InGameManager::StateOf(manager->players.at(0).get()); }

    Engine engine;
    InGameManager* manager = nullptr;
    EndGameCounter* counter = nullptr;
};

TEST_F(MatchManagerTest, WithNoStartDelayPlayBeginsInTheSecondFrame) {
    manager->startGameDelay = 0.0f;
    engine.Step();
    EXPECT_FALSE(manager->beganGame);
    engine.Step();
    EXPECT_TRUE(manager->beganGame);
}

TEST_F(MatchManagerTest, TheOnlyDeathEndsTheGameOnceAndARevivedPlayerCanEndItAgain) {
    manager->startGameDelay = 0.0f;  // the living are tracked once play has begun
    engine.Step(5);
    ASSERT_EQ(manager->players.size(), 1u);
    EXPECT_EQ(manager->alivePlayers.size(), 1u);

    Player().SetIsDead(true);
    // Five frames and not one: an event raised again in each frame with nobody alive would count
    // more than 1.
    engine.Step(5);
    EXPECT_EQ(counter->endGames, 1);
    EXPECT_TRUE(manager->gameOver);
    EXPECT_TRUE(manager->alivePlayers.empty());

    manager->OnRewardRevive();
    // Checked before the next Step, so the revive must take effect within the call; the list of
    // the living is checked after the frames that follow.
    EXPECT_TRUE(manager->respawnedFromAd);
    EXPECT_FALSE(manager->gameOver);
    EXPECT_FALSE(Player().IsDead());
    engine.Step(5);
    EXPECT_EQ(manager->alivePlayers.size(), 1u);
    EXPECT_EQ(counter->endGames, 1);

    Player().SetIsDead(true);
    engine.Step(5);
    EXPECT_EQ(counter->endGames, 2);
    EXPECT_TRUE(manager->respawnedFromAd);  // no third chance
}

TEST_F(MatchManagerTest, PlacedItemsAreUniquePerTileAndTheRecordHoldsAHundred) {
    engine.Step(2);
    GlobalData& data = *manager->globalDataScript;
    EXPECT_TRUE(data.AddPlacedItem({0.4f, 0.0f, 2.9f}));
    // x and z are cut toward zero and the height is ignored: -0.7 gives 0 just as 0.4 does, where
    // rounding down would give -1. The -1.2 below gives -1, another tile.
    EXPECT_TRUE(manager->LocationContainsItem({-0.7f, 5.0f, 2.0f}));  // tile (0, 2) both
    EXPECT_FALSE(manager->LocationContainsItem({-1.2f, 0.0f, 2.0f}));

    EXPECT_TRUE(data.AddPlacedItem({5.5f, 0, 5.5f}));
    EXPECT_TRUE(data.AddPlacedItem({9.5f, 0, 9.5f}));
    // Removal goes by tile too: (5.1, 5.9) and the recorded (5.5, 5.5) are both tile (5, 5). The
    // items left close up without a gap.
    EXPECT_TRUE(data.RemovePlacedItem({5.1f, 0, 5.9f}));  // the second of three
    EXPECT_EQ(data.PlacedItems(), (std::vector<glm::vec3>{{0.4f, 0, 2.9f}, {9.5f, 0, 9.5f}}));
    EXPECT_FALSE(data.RemovePlacedItem({30.5f, 0, 30.5f}));

    // Two items remain, so i runs from 2 to 99 to bring the record to 100. Each x is a new tile,
    // in a row the earlier items do not use.
    for (int i = 2; i < 100; ++i) EXPECT_TRUE(data.AddPlacedItem({float(i), 0, -20.5f}));
    // A free tile, so the refusal can come only from the full record.
    EXPECT_FALSE(data.AddPlacedItem({40.5f, 0, 40.5f}));  // the 101st
    EXPECT_EQ(int(data.PlacedItems().size()), 100);
}

TEST_F(MatchManagerTest, TheHostPlacesOneItemPerTile) {
    engine.Step(2);
    // Both positions lie on tile (3, 7), so the second request must be turned down.
    for (glm::vec3 at : {glm::vec3(3.2f, 0, 7.9f), glm::vec3(3.9f, 0, 7.1f)}) {
        PlaceItemEvent e;
        e.ItemName = "Sentry Gun";
        e.DesiredPosition = at;
        e.Username = "Player";
        e.PlayerEntity = EntityRef(manager->players.at(0).get());
        e.Send(engine);
        // Lets the host deal with the first request before the second is sent.
        engine.Step(2);
    }
    EXPECT_EQ(engine.FindAllWithTag("Sentry").size(), 1u);
    EXPECT_EQ(manager->globalDataScript->PlacedItems().size(), 1u);
    // The statistic counts sentries placed, not requests made.
    EXPECT_EQ(engine.settings().GetInt("sentryGunsPlaced"), 1);
}

}  // namespace
}  // namespace quarrow

namespace quarrow {
namespace {

bool On(ObjectRef& light) {
    return light->GetComponent<Light>()->isOn();
}

TEST_F(MatchManagerTest, DayAndNightSwitchTheLightsAndAnUnknownTimeLeavesBothOff) {
    engine.Step(2);
    Lighting& l = *manager->lighting;
    l.SetLighting(TimeOfDay::Night);
    // Asking for night twice must leave the night light on, so the call sets the lights and does
    // not toggle them.
    l.SetLighting(TimeOfDay::Night);
    EXPECT_TRUE(On(l.nightLight));
    EXPECT_FALSE(On(l.dayLight));
    EXPECT_EQ(SceneLighting::Of(engine).ambientColour, l.ambientNightColor);
    l.SetLighting(TimeOfDay::Day);
    EXPECT_TRUE(On(l.dayLight));
    EXPECT_FALSE(On(l.nightLight));
    LogCapture log;
    SetLightingLate unknown;
    // 2 is neither day nor night. The day light was on just before, so finding it off shows that
    // an unknown value still switches the lights off instead of being ignored.
    unknown.Lighting = 2;
    l.OnEvent(unknown);
    EXPECT_FALSE(On(l.dayLight));
    EXPECT_FALSE(On(l.nightLight));
    EXPECT_TRUE(log.Contains("unknown time of day (for lighting)"));
}

}  // namespace
}  // namespace quarrow
