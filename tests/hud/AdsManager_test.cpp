// The rewarded revive through the real program's advertising stand-in: the ads manager that
// RegisterScenes creates, a single-player quick-play game and its match manager.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "hud/AdsManager.h"
#include "hud/HouseAdvert.h"
#include "hud/HudHooks.h"
#include "match/InGameManager.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

constexpr const char* kRevived = "The ad was successfully shown.";

// Converts seconds to fixed steps, rounding up. The two extra steps leave room for callbacks that
// arrive a tick after the event they report.
int TicksFor(float seconds) {
    return int(std::ceil(seconds / Time::kFixedStep)) + 2;
}

// One program: its engine with every scene registered, the ads manager and the house advert.
struct World {
    World() {
        // A fixed seed makes the game's random choices the same in each run.
        Random::Seed(11);
        RegisterScenes(engine);
        ads = engine.FindComponent<AdsManager>(true);
        advert = engine.FindComponent<HouseAdvert>(true);
        EXPECT_TRUE(ads && advert);
        advert->duration = 1.0f;  // the advert's length does not change what it reports
    }

    // A single-player game that has just ended, with the rewarded advert loaded.
    void ReachGameOver() {
        // The order matters: the game must exist before its manager can be found, and the advert
        // needs its start-up and loading times before the player dies, since a revive can be
        // offered only with a loaded unit.
        ASSERT_TRUE(StartQuickPlay(engine, {.map = 5}));
        manager = engine.FindWithTag("InGameManager")->GetComponent<InGameManager>();
        manager->startGameDelay = 0.0f;
        engine.Step(TicksFor(advert->initialiseDelay + advert->loadDelay));
        ASSERT_EQ(manager->players.size(), 1u);
        // Replaces the canvas's part of the revive with a counter, so tests can tell how often it
        // was asked for.
        HudHooks::Of(engine).canvasRewardRevive = [this] { ++canvasRevives; };
        Die();
        ASSERT_TRUE(advert->loadedUnits.contains(ads->rewardInstance));
    }
    void Die() {
        // The manager notices a death while the engine runs, so a few ticks pass before game over
        // is checked.
        Player().SetIsDead(true);
        engine.Step(5);
        ASSERT_TRUE(manager->gameOver);
    }
    void WatchToTheEnd() {
        // Goes through the same hook that the game's interface calls, so the ads manager is part
        // of the path.
        HudHooks::Of(engine).showRewardAd();
        ASSERT_TRUE(advert->isShowing());
        engine.Step(TicksFor(advert->duration));
        ASSERT_FALSE(advert->isShowing());
    }
    PlayerState& Player() { return *InGameManager::StateOf(manager->players.at(0).get()); }

    Engine engine;
    AdsManager* ads = nullptr;
    HouseAdvert* advert = nullptr;
    InGameManager* manager = nullptr;
    int canvasRevives = 0;
};

class AdsManagerTest : public ::testing::Test {
protected:
    // The tests provoke errors on purpose, so printing is turned off here and put back afterwards,
    // as the switch is shared by the whole program.
    void SetUp() override { Log::SetPrintEnabled(false); }
    void TearDown() override { Log::SetPrintEnabled(true); }
};

// Nothing here asks for a load. Once initialisation completes, the ads manager requests the
// rewarded unit by itself.
TEST_F(AdsManagerTest, UsesTheAndroidIdentifiersAndLoadsTheRewardedUnitOnceInitialised) {
    World w;
    EXPECT_EQ(w.ads->idInstance, w.ads->androidGameID);
    EXPECT_EQ(w.ads->rewardInstance, w.ads->androidReward);
    EXPECT_EQ(w.advert->gameId, w.ads->androidGameID);
    w.engine.Step(TicksFor(w.advert->initialiseDelay + w.advert->loadDelay));
    EXPECT_TRUE(w.advert->isInitialized());
    EXPECT_TRUE(w.advert->loadedUnits.contains(w.ads->rewardInstance));
}

// Plays two game overs in one game. The first advert revives the player, and the second runs to
// its end without effect.
TEST_F(AdsManagerTest, AnAdvertWatchedToTheEndRevivesTheSinglePlayerOncePerGame) {
    World w;
    w.ReachGameOver();
    // A failed ASSERT inside a helper returns from that helper alone, so the test has to stop
    // itself before using a manager that may be null.
    ASSERT_FALSE(HasFatalFailure());
    InGameManager* manager = w.manager;
    LogCapture log;
    w.WatchToTheEnd();
    EXPECT_TRUE(manager->respawnedFromAd);
    EXPECT_FALSE(manager->gameOver);
    EXPECT_FALSE(w.Player().IsDead());
    EXPECT_EQ(w.canvasRevives, 1);
    EXPECT_EQ(log.Count(kRevived), 1);
    EXPECT_TRUE(log.Contains("revive called"));

    // The unit is loaded again, but a second game over in the same game gets no second life.
    w.engine.Step(TicksFor(w.advert->loadDelay));
    // Makes sure the second advert can really play, so that the missing revive below is due to the
    // once-per-game rule and not to an unloaded unit.
    ASSERT_TRUE(w.advert->loadedUnits.contains(w.ads->rewardInstance));
    w.Die();
    w.WatchToTheEnd();
    EXPECT_TRUE(manager->gameOver);
    EXPECT_TRUE(w.Player().IsDead());
    // Both counts stay at 1 from the first advert, which shows that neither the hook nor the
    // success message ran again.
    EXPECT_EQ(w.canvasRevives, 1);
    EXPECT_EQ(log.Count(kRevived), 1);
}

// Each case breaks one condition for a revive: watched to the end, the rewarded unit, and still in
// the game.
TEST_F(AdsManagerTest, AdvertsThatAreNotAWatchedRewardedAdvertInTheGameDoNotRevive) {
    struct Case {
        const char* name;
        std::function<void(World&)> play;
    };
    const Case cases[] = {
        {"closed before the countdown ends",
         [](World& t) {
             HudHooks::Of(t.engine).showRewardAd();
             // Half the duration leaves the countdown unfinished, so closing now counts as
             // skipping.
             t.engine.Step(TicksFor(t.advert->duration / 2));
             ASSERT_TRUE(t.advert->closeButton.Click());
             t.engine.Step(2);
         }},
        {"another unit watched to the end",
         [](World& t) {
             // Loaded first, because an advert that is not loaded cannot be shown and the case
             // would prove nothing.
             t.advert->Load("Rewarded_iOS");
             t.engine.Step(TicksFor(t.advert->loadDelay));
             t.advert->Show("Rewarded_iOS");
             ASSERT_TRUE(t.advert->isShowing());
             t.engine.Step(TicksFor(t.advert->duration));
         }},
        {"watched to the end after leaving for the menu",
         [](World& t) {
             HudHooks::Of(t.engine).showRewardAd();
             // The scene changes while the advert is playing, so its completion arrives when there
             // is no game left to revive.
             t.engine.LoadScene(kMenuScene);
             t.engine.Step(TicksFor(t.advert->duration));
             ASSERT_EQ(t.engine.activeSceneIndex(), kMenuScene);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps a spent unit or a revive from carrying over to the
        // next.
        World w;
        w.ReachGameOver();
        LogCapture log;
        c.play(w);
        EXPECT_FALSE(w.advert->isShowing());
        EXPECT_EQ(w.canvasRevives, 0);
        EXPECT_FALSE(log.Contains(kRevived));
        // In the menu case the manager and the player went away with the game scene, so their
        // pointers must not be used.
        if (w.engine.activeSceneIndex() == kGameScene) {
            EXPECT_FALSE(w.manager->respawnedFromAd);
            EXPECT_TRUE(w.manager->gameOver);
            EXPECT_TRUE(w.Player().IsDead());
        }
    }
}

// Every case first brings the advert into some state, then calls the same show hook and looks for
// one exact line in the log.
TEST_F(AdsManagerTest, LoadAndShowFailuresAreLoggedWithTheUnitTheKindAndTheMessage) {
    struct Case {
        const char* name;
        std::function<void(World&)> act;
        std::string line;
    };
    // Waits until the service is initialised and the first unit is loaded, for the cases that need
    // to get past those two errors.
    const auto ready = [](World& w) {
        w.engine.Step(TicksFor(w.advert->initialiseDelay + w.advert->loadDelay));
    };
    const Case cases[] = {
        {"shown before the service is initialised", [](World&) {},
         "Error showing Ad Unit Rewarded_Android: NotInitialized - The advertising service is not "
         "initialised yet"},
        {"loaded before the service is initialised",
         [](World& w) { w.advert->Load("Rewarded_Android"); },
         "Error loading Ad Unit Rewarded_Android: NotInitialized - The advertising service is not "
         "initialised yet"},
        {"shown again while it plays",
         [&](World& w) {
             ready(w);
             HudHooks::Of(w.engine).showRewardAd();
         },
         "Error showing Ad Unit Rewarded_Android: AlreadyShowing - Another advert is playing"},
        {"shown again before the next one has loaded",
         [&](World& w) {
             ready(w);
             HudHooks::Of(w.engine).showRewardAd();
             // Showing used up the loaded unit, and two ticks are meant to be too few for the next
             // load, so the following show finds nothing ready.
             w.advert->closeButton.Click();
             w.engine.Step(2);
         },
         "Error showing Ad Unit Rewarded_Android: NotReady - The advert has not been loaded"},
        {"a unit the service does not know",
         [&](World& w) {
             ready(w);
             // The ads manager shows whatever its rewardInstance names, so changing it sends an
             // unknown unit through the usual path.
             w.ads->rewardInstance = "Rewarded_Windows";
         },
         "Error showing Ad Unit Rewarded_Windows: InvalidArgument - No advert unit is called "
         "\"Rewarded_Windows\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.act(w);
        // Capture starts after the preparation. The failed load is still caught, because its
        // callback comes in a later tick and not inside Load.
        LogCapture log;
        HudHooks::Of(w.engine).showRewardAd();
        w.engine.Step(2);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

// What the house advert tells its listener, and when: never inside the call that caused it.
class Recorder : public AdvertisingListener {
public:
    // Holds the callbacks in order of arrival, as short texts that can be compared in one go.
    std::vector<std::string> events;
    void OnInitializationComplete() override { events.push_back("initialised"); }
    void OnAdLoaded(const std::string& unit) override { events.push_back("loaded " + unit); }
    void OnShowStart(const std::string& unit) override { events.push_back("start " + unit); }
    void OnShowClick(const std::string& unit) override { events.push_back("click " + unit); }
    void OnShowComplete(const std::string& unit, AdShowCompletion c) override {
        events.push_back(std::string(ToString(c)) + " " + unit);
    }
};

TEST_F(AdsManagerTest, TheHouseAdvertTellsAnAdvertClosedEarlyFromOneWatchedToTheEnd) {
    World w;
    Recorder rec;
    // The recorder takes the listener's place before initialisation ends, so it hears that event
    // too. The ads manager no longer does, which is why the test loads the unit itself.
    w.advert->SetListener(&rec);
    HouseAdvert& ad = *w.advert;
    const std::string unit = "Rewarded_Android";
    const auto loadAndShow = [&] {
        ad.Load(unit);
        w.engine.Step(TicksFor(ad.loadDelay));
        ad.Show(unit);
        EXPECT_TRUE(ad.isShowing());
        // One tick delivers the start callback, which Show has left waiting.
        w.engine.Step();
    };
    w.engine.Step(TicksFor(ad.initialiseDelay));
    loadAndShow();
    ad.learnMoreButton.Click();
    ad.closeButton.Click();
    EXPECT_FALSE(ad.isShowing());
    EXPECT_EQ(rec.events.back(), "start " + unit);  // the rest arrives in the next tick
    // Delivers the click and the skip, in the order in which they happened, before the second
    // round adds its own events.
    w.engine.Step();
    loadAndShow();
    w.engine.Step(TicksFor(ad.duration));
    EXPECT_FALSE(ad.isShowing());
    // The two rounds differ in their last event: Skipped for the one closed early, Completed for
    // the one left to run.
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"initialised", "loaded " + unit, "start " + unit,
                                        "click " + unit, "Skipped " + unit, "loaded " + unit,
                                        "start " + unit, "Completed " + unit}));
    EXPECT_FALSE(ad.loadedUnits.contains(unit));  // one load, one show
}

}  // namespace
}  // namespace quarrow
