#include "player/PlayerSliders.h"

#include <gtest/gtest.h>

#include "match/Lighting.h"
#include "platform/model/WorldMarkers.h"
#include "player/PlayerHealth.h"
#include "player/PlayerRef.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

TEST(PlayerSliders, BarsFollowHealthShieldAndDeathWithTheNameOnTop) {
    test::PlayerWorld world;
    world.StartSinglePlayer();
    GameObject& p = world.SpawnPlayer();
    world.Step(2);
    PlayerSliders& s = *p.GetComponent<PlayerSliders>();
    PlayerState& state = world.StateOf(p);
    ASSERT_NE(s.HealthBar(), nullptr);
    EXPECT_EQ(s.NameLabel()->text, "ann");
    EXPECT_EQ(s.HealthBar()->maxValue, p.GetComponent<PlayerHealth>()->initialHealth);
    EXPECT_FLOAT_EQ(s.HealthBar()->screenOffset.y, -p.GetComponent<PlayerHealth>()->sliderYOffset);
    EXPECT_FALSE(s.shieldSlider->activeSelf());

    state.SetShieldHealth(20.0f);
    state.SetPlayerHealth(60.0f);
    world.Step();
    EXPECT_TRUE(s.shieldSlider->activeSelf());
    EXPECT_EQ(s.ShieldBar()->value, 20.0f);
    EXPECT_EQ(s.HealthBar()->value, state.PlayerHealth());  // (it heals meanwhile)
    EXPECT_LT(s.HealthBar()->value, 100.0f);

    // Dying: the bars sink with the falling body; dead: all of it goes (the object then hovers
    // over the living player, and nothing of it may show there).
    const float standing = s.HealthBar()->screenOffset.y;
    state.SetIsDying(true);
    world.StepSeconds(s.fallSeconds * 0.5f);
    const float falling = s.HealthBar()->screenOffset.y;
    world.StepSeconds(s.fallSeconds);
    EXPECT_GT(falling, standing);  // lower on the screen
    EXPECT_GT(s.HealthBar()->screenOffset.y, falling);
    EXPECT_TRUE(s.sliderTMP->activeInHierarchy());
    state.SetIsDying(false);
    state.SetIsDead(true);
    world.Step();
    EXPECT_FALSE(s.healthSlider->activeSelf());
    EXPECT_FALSE(s.sliderTMP->activeInHierarchy());  // the name goes with the health bar
    EXPECT_FALSE(s.shieldSlider->activeSelf());      // a shield left at death too
    state.SetIsDead(false);
    world.Step();
    EXPECT_FLOAT_EQ(s.HealthBar()->screenOffset.y, standing);
}

TEST(PlayerRef, TheLightsAreOnAtNightOnly) {
    for (TimeOfDay time : {TimeOfDay::Day, TimeOfDay::Night}) {
        const bool night = time == TimeOfDay::Night;
        test::PlayerWorld world({.time = time});
        world.StartSinglePlayer();
        GameObject& p = world.SpawnPlayer();
        EXPECT_EQ(p.FindChild("Flashlight")->activeSelf(), night);
        EXPECT_EQ(p.FindChild("OverheadLight")->activeSelf(), night);
        // Set late: the players follow.
        world.manager->lighting->SetLighting(night ? TimeOfDay::Day : TimeOfDay::Night);
        EXPECT_EQ(p.FindChild("Flashlight")->activeSelf(), !night);
    }
}

}  // namespace
}  // namespace quarrow
