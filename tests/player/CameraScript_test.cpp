/*
 * Checks where CameraScript puts the camera for different numbers of living players, and how
 * blasts shake it. The fixture starts a single-player world, adds a camera with round offsets and
 * steps the world before reading the position. Zoom depends on the user's sensitivity and on the
 * distance between the first two players. The kick tests then check that a shake fades without
 * leaving the camera displaced.
 */
#include "player/CameraScript.h"

#include <gtest/gtest.h>

#include "platform/model/Effects.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerWorld.h"

namespace quarrow {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { world.StartSinglePlayer(); }
    CameraScript& Camera(float sensitivity) {
        // Written before the component is added, because the camera reads its settings when it is
        // made.
        world.engine->settings().SetFloat("cameraZoomSensitivity", sensitivity);
        CameraScript& c = world.engine->CreateObject("Camera").AddComponent<CameraScript>();
        c.xOffset = 1.0f;
        c.yOffset = 20.0f;
        c.zOffset = -10.0f;
        c.zOffsetCoop = -2.0f;
        c.dynamicSensitivity = 0.5f;
        return c;
    }
    GameObject& Player(glm::vec3 at) {
        GameObject& p = world.SpawnPlayer();
        p.transform().SetPosition(at);
        return p;
    }
    glm::vec3 At(CameraScript& c) {
        world.Step(2);
        return c.transform().position();
    }
    test::PlayerWorld world;
};

TEST_F(CameraTest, FollowsTheCentreAndRisesWithTheFirstTwoPlayersDistance) {
    CameraScript& c = Camera(1.0f);
    EXPECT_EQ(c.userSensitivity, 1.0f);
    c.transform().SetPosition({7, 7, 7});
    EXPECT_EQ(At(c), glm::vec3(7, 7, 7));  // nobody alive: it stays

    GameObject& a = Player({2, 0, 4});
    // Alone, and no two players have lived at once: no zoom.
    EXPECT_EQ(At(c), glm::vec3(3.0f, 20.0f, -6.0f));

    // The players are 6 apart in x and 8 in z, which makes the distance 10.
    GameObject& b = Player({8, 0, 12});  // 10 units from a
    // The centre is (5, 0, 8). With two alive, the height is lowered by 3 and raised by 10 * 0.5
    // to 22, and z becomes 8 - 10 - 2 = -4 through the extra co-op offset.
    EXPECT_EQ(At(c), glm::vec3(6.0f, 20.0f - 3.0f + 10.0f * 0.5f, -2.0f - 2.0f));

    // The centre is now x = (2 + 8 - 7) / 3 = 1 and z = (4 + 12 - 1) / 3 = 5, while the height
    // stays at 22 as with two.
    Player({-7, 0, -1});  // three: the centre of all, the zoom of the first two only
    const glm::vec3 three = At(c);
    EXPECT_NEAR(three.x, 2.0f, 1e-5f);
    EXPECT_NEAR(three.z, 5.0f - 10.0f - 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(three.y, 22.0f);

    // Down to one: the correction goes, the last measured distance stays.
    world.StateOf(b).SetIsDead(true);
    // The last in the list is the third player, so a is the one left alive.
    world.StateOf(*world.manager->alivePlayers.back().get()).SetIsDead(true);
    a.transform().SetPosition({0, 0, 0});
    // The 5 is the old distance of 10 times 0.5. The lowering by 3 and the co-op offset are both
    // gone.
    EXPECT_EQ(At(c), glm::vec3(1.0f, 20.0f + 5.0f, -10.0f));
}

TEST_F(CameraTest, AtSensitivityZeroTheCameraNeverZooms) {
    CameraScript& c = Camera(0.0f);
    Player({0, 0, 0});
    Player({30, 0, 0});
    // At zero the lowering by 3 is gone as well, so two players 30 apart still leave the plain
    // offset of 20.
    EXPECT_FLOAT_EQ(At(c).y, 20.0f);
    EXPECT_EQ(Camera(-4.0f).userSensitivity, 0.0f);  // a damaged setting is kept to 0..1
    EXPECT_EQ(Camera(9.0f).userSensitivity, 1.0f);
}

TEST_F(CameraTest, TheGameSceneCameraCarriesTheScript) {
    GameObject* cam = world.engine->FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    CameraScript* c = cam->GetComponent<CameraScript>();
    ASSERT_NE(c, nullptr);
    const glm::quat rotation = cam->transform().rotation();
    Player({3, 0, 3});
    world.Step(3);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 3.0f + c->xOffset);
    EXPECT_EQ(cam->transform().rotation(), rotation);  // never turned
}

}  // namespace
}  // namespace quarrow

namespace quarrow {
namespace {

TEST(CameraKickTest, ABlastNearbyShakesTheCameraBrieflyAndNotAtAllWhenTurnedOff) {
    for (const bool on : {true, false}) {
        test::PlayerWorld world;
        world.StartSinglePlayer();
        CameraScript* c = world.engine->FindWithTag("MainCamera")->GetComponent<CameraScript>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->kickOn);  // on by default
        world.engine->settings().SetInt("cameraShake", on ? 1 : 0);
        // The scene's camera was made by StartSinglePlayer, before the setting was written, so
        // Awake is called again to read it.
        c->Awake();  // the setting is read when the camera is made
        world.SpawnPlayer().transform().SetPosition({2, 0, 4});
        world.Step(2);
        // The player stands still from here on, so any later movement of the camera comes from the
        // kick.
        const glm::vec3 rest = c->transform().position();
        Effects::Of(*world.engine).Shake({3, 0, 5}, 3.0f);
        float furthest = 0.0f;
        for (int t = 0; t < 20; ++t) {
            world.Step();
            // The largest distance is kept because a shaking camera may be close to its resting
            // place at any one tick.
            furthest = std::max(furthest, glm::distance(c->transform().position(), rest));
        }
        if (on) {
            EXPECT_GT(furthest, 0.05f);
        } else {
            EXPECT_EQ(furthest, 0.0f);
        }
        world.StepSeconds(1.0f);  // a kick is short: back where the follow puts it
        // The comparison is exact: the kick must not leave even a small remainder in the followed
        // position.
        EXPECT_EQ(c->transform().position(), rest);
    }
}

TEST(CameraKickTest, AFarBlastIsNotFeltAndANearOneMoreThanAFarOne) {
    CameraKick near, far, beyond;
    near.Add(3.0f, 1.0f);
    far.Add(3.0f, 10.0f);
    // One unit past the reach, where the same strength of 3 must add nothing at all.
    beyond.Add(3.0f, beyond.reach + 1.0f);
    EXPECT_GT(near.trauma(), far.trauma());
    EXPECT_GT(far.trauma(), 0.0f);
    EXPECT_EQ(beyond.trauma(), 0.0f);
    // The strength is far too large on purpose, to show that trauma stops at 1.
    near.Add(100.0f, 0.0f);  // never past full
    EXPECT_EQ(near.trauma(), 1.0f);
}

}  // namespace
}  // namespace quarrow
