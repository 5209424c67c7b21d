/*
 * Follows a player's health through shield, grace period, death, regeneration and respawn in a
 * single-player world. TakeDamage takes an amount and a source, "enemy" or "friend", and returns
 * true only for the hit that brings health to zero. That hit changes the number at once, but
 * dying, the death clip, being dead and respawning follow over later frames, so the tests step
 * time between checks. Results are read from PlayerState, the sounds played, the log and the
 * statistics in the settings store.
 */
#include "player/PlayerHealth.h"

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

class PlayerHealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes random choices, such as whom to respawn beside, repeat from run to
        // run. Health of 100 and a grace period of 0.5 s are set here because the numbers in the
        // tests rest on them.
        Random::Seed(3);
        world.StartSinglePlayer();
        player = &Spawn({0, 0, 0});
        health = player->GetComponent<PlayerHealth>();
        health->initialHealth = health->maxHealth = 100.0f;
        health->gracePeriod = 0.5f;
        world.Step(2);
    }
    GameObject& Spawn(glm::vec3 at) {
        GameObject& p = world.SpawnPlayer();
        p.transform().SetPosition(at);
        return p;
    }
    PlayerState& State(GameObject* p = nullptr) { return world.StateOf(p ? *p : *player); }
    int Stat(const char* key) { return world.engine->settings().GetInt(key); }
    // Hits until the death clip has ended (the player is dead).
    void Kill(GameObject& p) {
        // A friend's hit is not held back by the grace period, so this works even right after an
        // enemy's hit.
        p.GetComponent<PlayerHealth>()->TakeDamage(1000.0f, "friend");
        world.StepSeconds(2.0f);
        // ASSERT_TRUE returns from Kill only; the calling test still runs on after a failure here.
        ASSERT_TRUE(State(&p).IsDead());
    }

    test::PlayerWorld world;
    GameObject* player = nullptr;
    PlayerHealth* health = nullptr;
};

TEST_F(PlayerHealthTest, AShieldAbsorbsAWholeHitHoweverBig) {
    // A shield of 30 meets a hit of 50: the 20 left over are dropped, not passed on to health.
    State().SetShieldHealth(30.0f);
    EXPECT_FALSE(health->TakeDamage(50.0f, "enemy"));
    EXPECT_EQ(State().ShieldHealth(), 0.0f);  // clamped, never below
    EXPECT_EQ(State().PlayerHealth(), 100.0f);
    EXPECT_EQ(world.Played("Shield"), 1);
    EXPECT_EQ(world.Played("ShieldBreak"), 1);
    EXPECT_EQ(world.Played("GruntMale"), 0);
}

TEST_F(PlayerHealthTest, EnemiesHurtOncePerGracePeriodFriendsAlways) {
    EXPECT_FALSE(health->TakeDamage(10.0f, "enemy"));
    EXPECT_FALSE(health->TakeDamage(10.0f, "enemy"));  // in the grace period: ignored, silent
    EXPECT_EQ(State().PlayerHealth(), 90.0f);
    EXPECT_EQ(world.Played("GruntMale"), 1);
    // Still inside the grace period, yet health goes from 90 to 80. After 0.6 s the 0.5 s period
    // is over and the enemy's next hit makes it 70.
    EXPECT_FALSE(health->TakeDamage(10.0f, "friend"));
    EXPECT_EQ(State().PlayerHealth(), 80.0f);
    world.StepSeconds(0.6f);
    EXPECT_FALSE(health->TakeDamage(10.0f, "enemy"));
    EXPECT_EQ(State().PlayerHealth(), 70.0f);
}

TEST_F(PlayerHealthTest, AHitToExactlyZeroKillsAndTheDeathBeginsAtTheNextFrame) {
    State().SetPlayerHealth(10.0f);
    EXPECT_TRUE(health->TakeDamage(10.0f, "enemy"));
    EXPECT_FALSE(State().IsDying());
    EXPECT_FALSE(health->TakeDamage(10.0f, "friend"));  // already at 0: no kill to report
    world.StepSeconds(1.0f);
    // One second is twice the grace period, so a running grace timer would have set this back to
    // true by now. The death clip is still playing, hence dying and not yet dead.
    EXPECT_FALSE(health->canTakeDamage);  // no grace period was started
    EXPECT_TRUE(State().IsDying());
    EXPECT_EQ(player->GetComponent<Animator>()->current(), "PlayerDeath");
    EXPECT_FALSE(player->GetComponent<Collider>()->enabled);
    EXPECT_FALSE(player->FindChild("WeaponHolder")->activeSelf());
    ASSERT_EQ(world.engine->FindAllWithTag("BloodPool").size(), 1u);
    EXPECT_FLOAT_EQ(world.engine->FindWithTag("BloodPool")->transform().position().y,
                    health->bloodPoolYPos);
}

TEST_F(PlayerHealthTest, TheDeathClipsEndMakesThePlayerDead) {
    health->TakeDamage(150.0f, "enemy");
    world.StepSeconds(2.0f);
    EXPECT_FALSE(State().IsDying());
    EXPECT_TRUE(State().IsDead());
    EXPECT_EQ(State().Deaths(), 1);
    EXPECT_EQ(State().PlayerHealth(), 100.0f);  // refilled while waiting
    EXPECT_EQ(Stat("totalDeaths"), 1);
    EXPECT_FALSE(player->FindChild("Body")->activeSelf());
}

TEST_F(PlayerHealthTest, RegenerationStepsAfterTheDelayAndStopsAtTheCeiling) {
    health->initialHealingDelay = 1.0f;
    health->healingDelay = 0.5f;
    health->healingAmount = 2.7f;
    health->TakeDamage(10.0f, "enemy");
    world.StepSeconds(0.9f);
    EXPECT_EQ(State().PlayerHealth(), 90.0f);  // still in the delay
    // Now 1.55 s after the hit. The first healing comes at about 1.5 s, the initial delay plus one
    // healingDelay, and the next at about 2.0 s, so exactly one has been given: 90 + 2.7.
    world.StepSeconds(0.65f);                  // past the delay and one step
    EXPECT_NEAR(State().PlayerHealth(), 92.7f, 1e-4f);
    EXPECT_EQ(Stat("regenHealth"), 2);  // 2.7 cut to a whole number
    world.StepSeconds(0.5f);
    EXPECT_NEAR(State().PlayerHealth(), 95.4f, 1e-4f);
    // The steps go on to 98.1, and the next would give 100.8, which is cut to the maximum of 100.
    world.StepSeconds(5.0f);
    EXPECT_EQ(State().PlayerHealth(), 100.0f);
}

TEST_F(PlayerHealthTest, RespawnsAtALivingFellowWithFreshWeaponsAndInvulnerable) {
    GameObject& a = Spawn({5, 0, 5});
    GameObject& b = Spawn({-5, 0, 5});
    world.Step(2);
    // Weapon slot 2 and level 3 both differ from what a respawn gives, so the checks for slot 0
    // and level 1 below cannot pass by themselves.
    State().SetActiveWeapon(2);
    State().WeaponArray(2).SetWeaponLevel(3);
    Kill(*player);
    EXPECT_EQ(world.manager->alivePlayers.size(), 2u);
    LogCapture log;
    // Kill has already stepped through the death clip, so a full respawnTime from here is enough
    // for the wait to end.
    world.StepSeconds(health->respawnTime);
    EXPECT_TRUE(log.Contains("Player: ann respawned"));
    EXPECT_FALSE(State().IsDead());
    EXPECT_EQ(State().PlayerHealth(), health->initialHealth);
    const glm::vec3 at = player->transform().position();
    EXPECT_TRUE(at == a.transform().position() || at == b.transform().position());
    EXPECT_EQ(Stat("playersRespawned"), 2);  // one credit per pick, two fellows alive
    EXPECT_EQ(State().ActiveWeapon(), 0);
    EXPECT_EQ(State().WeaponArray(2).WeaponLevel(), 1);
    EXPECT_TRUE(player->FindChild("InvulnerabilityVisual")->activeSelf());

    // Enemies cannot hurt it for respawnInvulnerabilityTime; the shield sound says so, at most
    // once per grace period.
    EXPECT_FALSE(health->TakeDamage(10.0f, "enemy"));
    EXPECT_FALSE(health->TakeDamage(10.0f, "enemy"));
    EXPECT_EQ(world.Played("Shield"), 1);
    world.StepSeconds(0.6f);
    health->TakeDamage(10.0f, "enemy");
    EXPECT_EQ(world.Played("Shield"), 2);
    EXPECT_EQ(State().PlayerHealth(), health->initialHealth);
    // Waits the whole time again although 0.6 s have passed, which puts the next hit clear of both
    // the invulnerability and any grace period.
    world.StepSeconds(health->respawnInvulnerabilityTime);
    health->TakeDamage(10.0f, "enemy");
    EXPECT_EQ(State().PlayerHealth(), health->initialHealth - 10.0f);
}

TEST_F(PlayerHealthTest, WhenTheLastPlayerDiesNobodyRespawnsAndTheGameEnds) {
    GameObject& other = Spawn({3, 0, 0});
    world.Step(2);
    Kill(*player);
    LogCapture log;
    Kill(other);
    // Each of the two waits ends with nobody alive and logs the line once. The first player's wait
    // must still be running when the other dies, or it would come back beside it.
    world.StepSeconds(health->respawnTime);
    EXPECT_EQ(log.Count("All players dead, no respawn"), 2);
    EXPECT_TRUE(State().IsDead());
    EXPECT_TRUE(world.manager->gameOver);
}

TEST_F(PlayerHealthTest, ARewardedReviveComesBackAtTheOriginWithTheRewardMoney) {
    player->transform().SetPosition({7, 0, 7});
    // Starting from 12 shows that the reward replaces the money and is not added to it.
    State().SetMoney(12);
    Kill(*player);
    health->Respawn(true);
    EXPECT_EQ(player->transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(State().Money(), health->rewardAdMoney);
    EXPECT_FALSE(State().IsDead());
}

TEST(PlayerHealthSounds, TheHurtSoundFollowsTheCostume) {
    // Kratman begins like Kraty but takes the male sound, so matching on the first letters would
    // be wrong. Ninja stands for a costume with no sound of its own.
    for (auto [costume, sound] : {std::pair{"Kraty", "GruntFemale"},
                                  {"Doctor", "GruntFemale"},
                                  {"Golden Kraty", "GruntFemale"},
                                  {"Rokrat", "GruntRokrat"},
                                  {"Kratman", "GruntMale"},
                                  {"Ninja", "GruntMale"}})
        EXPECT_EQ(PlayerHealth::HurtSound(costume), sound) << costume;
    test::PlayerWorld world({.costume = 5});  // Rokrat
    world.StartSinglePlayer();
    GameObject& p = world.SpawnPlayer();
    world.Step(2);
    p.GetComponent<PlayerHealth>()->TakeDamage(5.0f, "enemy");
    EXPECT_EQ(world.Played("GruntRokrat"), 1);
}

}  // namespace
}  // namespace quarrow
