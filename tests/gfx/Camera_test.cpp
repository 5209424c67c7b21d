/*
 * Checks the camera's mapping from world to screen and back, the choice of the main camera, and
 * the culling volume built from its matrix. The tests place one fixture camera above the ground
 * plane y = 0 and look down at a given angle, on a 1280 by 720 screen.
 */
#include "platform/model/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/model/Frustum.h"

namespace quarrow {
namespace {

// The camera lives in the engine, so engine must stay declared before it: members are initialised
// in order of declaration.
struct CameraFixture : ::testing::Test {
    Engine engine;
    Camera& camera = engine.CreateObject("cam").AddComponent<Camera>();
    const glm::vec2 screen{1280, 720};
    void Place(glm::vec3 position, float tilt) {
        camera.transform().localPosition = position;
        camera.transform().localRotation = LookDown(tilt);
    }
};

TEST_F(CameraFixture, FromAboveXIsRightAndZIsUp) {
    for (float tilt : {90.0f, 60.0f}) {
        // Looking 60 degrees down from a height of 20, the line of sight meets the ground 20 / tan
        // 60 = 11.55 ahead. A z of -11.5 thus keeps the origin near the middle of the screen.
        Place({0, 20, tilt == 90.0f ? 0.0f : -11.5f}, tilt);
        for (Projection p : {Projection::Perspective, Projection::Orthographic}) {
            camera.projection = p;
            const glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 0}, screen);
            const glm::vec3 right = camera.WorldToScreenPoint({3, 0, 0}, screen);
            const glm::vec3 ahead = camera.WorldToScreenPoint({0, 0, 3}, screen);
            EXPECT_NEAR(centre.x, 640, 1.0f);
            EXPECT_GT(right.x, centre.x + 10) << "tilt " << tilt;
            EXPECT_NEAR(right.y, centre.y, 1.0f);
            // Screen y grows downwards, so a point higher on the screen has the smaller y.
            EXPECT_LT(ahead.y, centre.y - 10) << "+Z goes up the screen";
            EXPECT_GT(centre.z, 0.0f) << "in front of the camera";
        }
    }
}

TEST_F(CameraFixture, AScreenRayHitsTheGroundWhereThePointWasDrawn) {
    Place({4, 18, -6}, 65);
    const glm::vec3 target{6.5f, 0.0f, 3.25f};
    const glm::vec3 px = camera.WorldToScreenPoint(target, screen);
    const Ray ray = camera.ScreenPointToRay({px.x, px.y}, screen);
    // Solves origin.y + t * direction.y = 0 for the ground plane. From a height of 18 with
    // direction.y at -0.9, t would be 20. The ray must not be level, or this divides by zero.
    const float t = -ray.origin.y / ray.direction.y;
    const glm::vec3 hit = ray.origin + ray.direction * t;
    EXPECT_NEAR(hit.x, target.x, 1e-3f);
    EXPECT_NEAR(hit.z, target.z, 1e-3f);
}

TEST_F(CameraFixture, MainPrefersTheTaggedCameraAndSkipsInactiveOnes) {
    GameObject& other = engine.CreateObject("main");
    Camera& tagged = other.AddComponent<Camera>();
    // Neither camera is tagged yet, and the one made first is expected.
    EXPECT_EQ(Camera::main(engine), &camera);
    other.tag = "MainCamera";
    EXPECT_EQ(Camera::main(engine), &tagged);
    other.SetActive(false);
    EXPECT_EQ(Camera::main(engine), &camera);
    other.SetActive(true);
    tagged.enabled = false;  // a tagged object whose camera is off does not count
    EXPECT_EQ(Camera::main(engine), &camera);
}

TEST_F(CameraFixture, FrustumKeepsWhatTheCameraSees) {
    // The line of sight meets the ground near z = 1.5, so the origin is well inside the view.
    Place({0, 20, -10}, 60);
    const Frustum f(camera.viewProjection(screen));
    EXPECT_TRUE(f.IntersectsSphere({0, 0, 0}, 0.5f));
    EXPECT_FALSE(f.IntersectsSphere({0, 0, -40}, 0.5f)) << "behind";
    EXPECT_FALSE(f.IntersectsSphere({80, 0, 0}, 0.5f)) << "far to the side";
    // The centre is outside, but 80 - 79 = 1 puts the sphere's edge close to the middle of the
    // view.
    EXPECT_TRUE(f.IntersectsSphere({80, 0, 0}, 79.0f)) << "a big sphere reaches in";
    EXPECT_TRUE(f.IntersectsBox({-1, 0, -1}, {1, 1, 1}));
    EXPECT_FALSE(f.IntersectsBox({60, 0, 60}, {61, 1, 61}));
}

}  // namespace
}  // namespace quarrow
