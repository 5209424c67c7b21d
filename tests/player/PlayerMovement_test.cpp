#include "player/PlayerMovement.h"

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/model/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Screen.h"
#include "player/InterfaceSpecs.h"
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

// Squeezed into a wall two cells thick (a crowd pressed it there), the player stuck between the
// two boxes for good, out of every enemy's reach. It comes out on the nearest clear spot.
TEST_F(PlayerMovementTest, APlayerPressedIntoAThickWallComesOutBesideIt) {
    const glm::vec3 at = player->transform().position();
    for (float dz : {-0.5f, 0.5f}) {
        GameObject& wall = world.engine->CreateObject("Wall");
        wall.tag = "Wall";
        wall.transform().localPosition = at + glm::vec3(0.0f, 0.0f, dz);
        Collider::AddBox(wall, 1.0f, 1.0f);
    }
    world.StepSeconds(1.0f);
    const glm::vec3 p = player->transform().position();
    const float radius = player->GetComponent<Collider>()->radius;
    EXPECT_GE(std::abs(p.x - at.x), 0.5f + radius - 0.02f) << p.x << ", " << p.z;
    EXPECT_LT(glm::distance(p, at), 1.5f);
}

TEST_F(PlayerMovementTest, ADiagonalLetGoWithinAFewFramesStaysTheFacing) {
    ASSERT_EQ(movement->diagonalReleaseFrames, 6);  // data/player.toml
    struct Case {
        Key first;  // lifted first; the other key of W + D some frames later
        int framesApart;
        float yaw;
    };
    for (const Case& c : {Case{Key::W, 0, 45.0f}, Case{Key::W, 3, 45.0f}, Case{Key::D, 6, 45.0f},
                          Case{Key::W, 7, 90.0f}, Case{Key::D, 20, 0.0f}}) {
        Hold({Key::W, Key::D});
        world.Step(2);
        world.Key(c.first, false);
        world.Step(c.framesApart);
        Hold({Key::W, Key::D}, false);
        world.Step(3);
        EXPECT_NEAR(player->transform().yaw(), c.yaw, 0.01f)
            << "lifted " << (c.first == Key::W ? "W" : "D") << " " << c.framesApart << " apart";
        EXPECT_EQ(Speed(), 0.0f);
    }
    Hold({Key::S});  // a straight walk after a diagonal faces its own way
    world.Step(2);
    Hold({Key::S}, false);
    world.Step(2);
    EXPECT_NEAR(player->transform().yaw(), 180.0f, 0.01f);
}

TEST_F(PlayerMovementTest, WithMouseAimThePlayerFacesThePointerWhileTheKeysWalk) {
    world.engine->settings().SetInt("aimWithMouse", 1);
    movement->UpdateControls();
    const glm::vec2 screen{1280, 720};
    // The pointer is measured in the window size the input reports (a replay's, in a replay),
    // whatever size the screen has now.
    ui::Screen::Of(*world.engine).SetSize({800, 600});
    world.input->PushPointerSpace(screen);
    const Camera* camera = Camera::main(*world.engine);
    ASSERT_NE(camera, nullptr);
    // The pointer over the floor at this offset from the player, as the camera sees it now.
    const auto pointAt = [&](glm::vec3 offset) {
        const glm::vec3 p =
            camera->WorldToScreenPoint(player->transform().position() + offset, screen);
        world.input->PushMouseMove({p.x, p.y});
    };
    pointAt({4, 0, 0});  // standing: turns to the pointer
    world.Step(2);
    EXPECT_NEAR(player->transform().yaw(), 90.0f, 0.5f);
    EXPECT_EQ(Speed(), 0.0f);

    Hold({Key::W});  // walking up the screen, still facing the pointer on the right
    for (int t = 0; t < 10; ++t) {
        pointAt({4, 0, 0});
        world.Step();
    }
    EXPECT_NEAR(player->transform().yaw(), 90.0f, 2.5f);
    const glm::vec3 v = player->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 5.0f, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    Hold({Key::W}, false);
    world.Step(2);
    pointAt({-3, 0, -3});
    world.Step(2);
    EXPECT_NEAR(player->transform().yaw(), 225.0f, 0.5f);

    // Off, or on with the touch interface (where the mouse is a finger): the pointer is ignored.
    for (const bool touch : {false, true}) {
        world.engine->settings().SetInt("aimWithMouse", touch ? 1 : 0);
        TouchInterface::Set(*world.engine, touch);
        movement->UpdateControls();
        pointAt({4, 0, 0});
        world.Step(2);
        EXPECT_NEAR(player->transform().yaw(), 225.0f, 0.5f) << (touch ? "touch" : "off");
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
