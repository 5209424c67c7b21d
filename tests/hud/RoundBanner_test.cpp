// The round banner in a real game scene: the number counting up, the red round before a change
// of the random map, the fade and the new level at the change, none of that on a fixed map, the
// next round queued at the banner's end, and the host's sentry guns slowing down.
#include <gtest/gtest.h>

#include "HudGame.h"
#include "items/SentryGun.h"
#include "match/LevelMaker.h"
#include "platform/core/Animator.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow::test {
namespace {

struct Seen {
    bool redBefore = false;  // the round number was red in the round that ended
    std::string clip;
    bool faded = false;
    int mapsPlayed = 0;  // "randomMapsPlayed" once the banner has ended
};

class RoundBannerTest : public HudGame {
protected:
    // Plays the banner and the fade k times faster: the random map's ticks are dear.
    void Quicken(float k) {
        speed = k;
        Canvas()->roundNumberAnimator->speed = k;
        Canvas()->fadeToBlackGO->GetComponent<Animator>()->speed = k;
    }
    // Ends the round, plays the banner through, and says what it did.
    Seen PlayBanner() {
        InGameCanvas& c = *Canvas();
        Seen s;
        s.redBefore = c.roundNumberIsRed();
        NextRound();
        engine.Step(3);
        s.clip = c.roundNumberAnimator->current();
        for (int i = 0; i < int(320.0f / speed); ++i) {
            s.faded = s.faded || c.fadeToBlackGO->activeSelf();
            engine.Step();
        }
        s.mapsPlayed = engine.settings().GetInt("randomMapsPlayed");
        return s;
    }
    float speed = 1.0f;
};

TEST_F(RoundBannerTest, TheRandomMapChangesAtEveryThirdRoundChangeAfterARedRound) {
    Start({.map = 0});
    InGameCanvas& c = *Canvas();
    Spawning().mapChangeRound = 3;
    Quicken(4.0f);
    const std::size_t queued = Spawning().enemiesToSpawn.size();
    struct Expect {
        bool redBefore;
        const char* clip;
        bool faded;
        int mapsPlayed;
    };
    const Expect expected[] = {
        {false, "RoundNumberChange", false, 0},  {false, "RoundNumberChange", false, 0},
        {true, "RoundNumberMapChange", true, 1}, {false, "RoundNumberChange", false, 1},
        {false, "RoundNumberChange", false, 1},  {true, "RoundNumberMapChange", true, 2}};
    for (int k = 0; k < 6; ++k) {
        const Seen s = PlayBanner();
        EXPECT_EQ(s.redBefore, expected[k].redBefore) << "round change " << k + 1;
        EXPECT_EQ(s.clip, expected[k].clip) << "round change " << k + 1;
        EXPECT_EQ(s.faded, expected[k].faded) << "round change " << k + 1;
        EXPECT_EQ(s.mapsPlayed, expected[k].mapsPlayed) << "round change " << k + 1;
        EXPECT_EQ(c.roundDisplay, k + 2);
        EXPECT_FALSE(c.fadeToBlackGO->activeSelf());  // faded back by the banner's end
    }
    EXPECT_EQ(c.roundNumberTMP.text, "Round: 7");
    EXPECT_GT(Spawning().enemiesToSpawn.size(), queued);  // each banner's end queued a round
    EXPECT_FALSE(Manager().levelMaker->currentLevelObjects.empty());  // the new level stands
}

TEST_F(RoundBannerTest, AFixedMapTurnsRedAndPlaysTheChangeButKeepsItsLevel) {
    Start({.map = 2});
    InGameCanvas& c = *Canvas();
    Spawning().mapChangeRound = 3;
    const std::size_t levelObjects = engine.objectCount();
    PlayBanner();
    PlayBanner();
    const Seen change = PlayBanner();
    EXPECT_TRUE(change.redBefore);
    EXPECT_EQ(change.clip, "RoundNumberMapChange");
    EXPECT_FALSE(change.faded);
    EXPECT_EQ(change.mapsPlayed, 0);
    EXPECT_FALSE(c.roundNumberIsRed());
    EXPECT_EQ(Spawning().mapChangeRef, 1);
    EXPECT_NEAR(double(engine.objectCount()), double(levelObjects), 20.0);
}

TEST_F(RoundBannerTest, ARoundEndingDuringTheBannerStillCountsTheMapChange) {
    Start({.map = 2});
    InGameCanvas& c = *Canvas();
    Spawning().mapChangeRound = 3;
    PlayBanner();
    PlayBanner();
    ASSERT_TRUE(c.roundNumberIsRed());
    NextRound();  // the map-change banner starts ...
    Seconds(0.3f);
    NextRound();  // ... and the leftover enemies of the round die before its middle
    Seconds(6.0f);
    EXPECT_EQ(Spawning().mapChangeRef, 2);  // reset at the change, then one more round
    EXPECT_EQ(c.roundDisplay, 5);
    EXPECT_FALSE(c.roundNumberIsRed());
    EXPECT_FALSE(PlayBanner().redBefore);
    EXPECT_TRUE(c.roundNumberIsRed());  // the next change comes three changes after the last
    EXPECT_EQ(PlayBanner().clip, "RoundNumberMapChange");
}

TEST_F(RoundBannerTest, TheHostsSentryGunsSlowDownOncePerRoundChange) {
    Start({.map = 1});
    PlaceItemEvent e;
    e.ItemName = "Sentry Gun";
    e.DesiredPosition = {4.0f, -1.0f, 4.0f};
    e.Username = Player().username();
    e.PlayerEntity = EntityRef(Manager().players.at(0).get());
    e.Send(engine);
    engine.Step(3);
    ASSERT_EQ(Canvas()->sentryGuns.size(), 1u);
    SentryGun& gun = *Canvas()->sentryGuns[0]->GetComponent<SentryGun>();
    const float before = gun.state().SentryGunFireRate();
    PlayBanner();
    PlayBanner();
    EXPECT_NEAR(gun.state().SentryGunFireRate(), before + 2.0f * gun.roundChangeShotDelayIncrease,
                1e-5f);
}

}  // namespace
}  // namespace quarrow::test
