#include "player/PlayerMovement.h"

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.StartSinglePlayer();
        player = &world.SpawnPlayer();
        movement = player->GetComponent<PlayerMovement>();
        world.Step(2);  // started, counted alive
    }
    PlayerState& State() { return world.StateOf(*player); }
    float Speed() { return glm::length(player->GetComponent<Rigidbody>()->velocity()); }
    const Animator& Anim() { return *player->GetComponent<Animator>(); }
    void Equip(int slot) {
        State().SetActiveWeapon(slot);
        world.Step();
    }
    void Hold(std::initializer_list<Key> keys, bool down = true) {
        for (Key k : keys) world.Key(k, down);
    }

    test::PlayerWorld world;
    GameObject* player = nullptr;
    PlayerMovement* movement = nullptr;
};

TEST_F(PlayerMovementTest, KeysFaceWhereTheyWalkAndDiagonalsAreNoFaster) {
    struct Case {
        std::initializer_list<Key> keys;
        float yaw;
    };
    for (const Case& c :
         {Case{{Key::W}, 0.0f}, Case{{Key::D}, 90.0f}, Case{{Key::S}, 180.0f},
          Case{{Key::A}, 270.0f}, Case{{Key::W, Key::D}, 45.0f}, Case{{Key::S, Key::A}, 225.0f}}) {
        Hold(c.keys);
        world.Step(2);
        EXPECT_NEAR(player->transform().yaw(), c.yaw, 0.01f);
        EXPECT_NEAR(Speed(), 5.0f, 1e-3f);
        EXPECT_EQ(State().animationState(), PlayerMovement::kWalking);
        EXPECT_EQ(Anim().current(), "WalkingPistol");
        Hold(c.keys, false);
        world.Step(2);
        EXPECT_EQ(Speed(), 0.0f);
        EXPECT_EQ(State().animationState(), PlayerMovement::kIdle);
        EXPECT_EQ(Anim().current(), "IdlePistol");
    }
}

TEST_F(PlayerMovementTest, TheLMGSlowsWalkingAndItsAnimation) {
    Equip(3);  // the stand-in list: Pistol, Knife, Rifle, LMG, Rocket Launcher
    ASSERT_EQ(State().WeaponArray(3).WeaponName(), "LMG");
    movement->movementReductionLMG = 2.0f;
    Hold({Key::W});
    world.Step(2);
    EXPECT_NEAR(Speed(), 2.5f, 1e-3f);
    EXPECT_EQ(Anim().current(), "WalkingLMG");
    EXPECT_FLOAT_EQ(Anim().speed, 0.5f);
}

TEST_F(PlayerMovementTest, TheJoystickHasADeadZoneAndScalesSpeedWithDeflection) {
    test::HeldJoystick stick;
    movement->joystick = &stick;
    movement->joystickSensitivity = 0.2f;
    stick.h = 0.3f;
    stick.v = 0.4f;
    world.Step(2);
    EXPECT_NEAR(Speed(), 2.5f, 1e-3f);
    EXPECT_NEAR(player->transform().yaw(), 36.87f, 0.01f);
    EXPECT_FLOAT_EQ(Anim().speed, 0.5f);

    stick.h = 0.19f;  // both axes inside the dead zone: no input at all
    stick.v = -0.2f;
    world.Step(2);
    EXPECT_FALSE(movement->receivingJoystickInput);
    EXPECT_EQ(Speed(), 0.0f);
    EXPECT_EQ(State().animationState(), PlayerMovement::kIdle);

    stick.h = stick.v = 1.0f;  // a square stick's corner: as fast as a key, no faster
    world.Step(2);
    EXPECT_NEAR(Speed(), 5.0f, 1e-3f);

    Hold({Key::S});  // keys win over the stick
    world.Step(2);
    EXPECT_NEAR(player->transform().yaw(), 180.0f, 0.01f);
}

TEST_F(PlayerMovementTest, TheGamepadsLeftStickWalksAndItsRightStickAims) {
    world.input->PushGamepadAdded(0);
    world.input->PushGamepadAxis(0, GamepadAxis::LeftX, 0.6f);
    world.input->PushGamepadAxis(0, GamepadAxis::LeftY, 0.0f);
    world.Step(2);
    EXPECT_NEAR(Speed(), 3.0f, 1e-3f);
    EXPECT_NEAR(player->transform().yaw(), 90.0f, 0.01f);
    world.input->PushGamepadAxis(0, GamepadAxis::RightY, -0.9f);  // aim down the screen
    world.Step(2);
    EXPECT_NEAR(player->transform().yaw(), 180.0f, 0.01f);
    EXPECT_GT(player->GetComponent<Rigidbody>()->velocity().x, 2.9f);  // still walking +X
    world.input->PushGamepadAxis(0, GamepadAxis::LeftX, 0.1f);         // inside the dead zone
    world.input->PushGamepadAxis(0, GamepadAxis::RightY, 0.0f);
    world.Step(2);
    EXPECT_EQ(Speed(), 0.0f);
}

TEST_F(PlayerMovementTest, AKnifeAttackHoldsThePlayerUntilItsTimeHasRunOut) {
    Equip(1);
    movement->KnifeAttack();
    Hold({Key::W});
    const glm::vec3 start = player->transform().position();
    world.Step(2);
    EXPECT_TRUE(State().PlayingKnifeAnimation());
    EXPECT_EQ(Anim().current(), "KnifeAttack");
    world.StepSeconds(movement->knifeAttackLength - 0.1f);
    EXPECT_EQ(Speed(), 0.0f);
    EXPECT_NEAR(glm::distance(player->transform().position(), start), 0.0f, 1e-4f);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(State().PlayingKnifeAnimation());
    EXPECT_NEAR(Speed(), 5.0f, 1e-3f);
    EXPECT_EQ(Anim().current(), "WalkingKnife");
}

TEST_F(PlayerMovementTest, ADeadPlayerHoversAboveTheFirstLivingPlayer) {
    GameObject& other = world.SpawnPlayer();
    other.transform().SetPosition({4.0f, 0.0f, -2.0f});
    world.Step(2);
    State().SetIsDead(true);
    world.Step(2);
    EXPECT_EQ(player->transform().position(), glm::vec3(4.0f, movement->deathYPosition, -2.0f));
    const glm::vec3 last = player->transform().position();
    world.StateOf(other).SetIsDead(true);  // nobody lives: it stays where it was
    other.transform().SetPosition({9.0f, 0.0f, 9.0f});
    world.Step(3);
    EXPECT_EQ(player->transform().position(), last);
    Hold({Key::W});
    world.Step(2);
    EXPECT_EQ(Speed(), 0.0f);  // the dead do not walk
}

TEST_F(PlayerMovementTest, AWeaponOutsideTheTablePlaysNoWalkingOrIdleState) {
    State().WeaponArray(0).SetWeaponName("Banana");
    Hold({Key::W});
    world.Step(2);
    EXPECT_EQ(State().animationState(), PlayerMovement::kWalking);
    EXPECT_EQ(Anim().current(), "IdlePistol");  // still the clip it had
}

}  // namespace
}  // namespace quarrow
