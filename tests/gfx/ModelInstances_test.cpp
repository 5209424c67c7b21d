#include "platform/model/ModelInstances.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/model/Camera.h"
#include "platform/model/Effects.h"

namespace quarrow {
namespace {

glm::vec3 Centre(const BoxInstance& b) {
    return glm::vec3(b.world[3]);
}

TEST(ModelInstances, APartTurnsAboutItsPivotThenMoves) {
    Engine engine;
    GameObject& o = engine.CreateObject("character");
    o.transform().localPosition = {10, 0, 0};
    auto& model = o.AddComponent<BlockyModel>();
    model.AddPart("armR", {0.5f, 1.5f, 0.0f});                              // the shoulder
    model.AddBox({0.2f, 0.8f, 0.2f}, {0, -0.4f, 0}, glm::vec4(1), "armR");  // hangs below it
    model.AddBox({1, 1, 1}, {0, 0.5f, 0}, glm::vec4(1));                    // not posed
    auto& anim = o.AddComponent<Animator>();
    AnimationClip raise;
    raise.name = "Raise";
    raise.pose = [](float, Pose& p) {
        p["armR"].rotation =
            glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // swing forward
        p["armR"].offset = {0, 0.1f, 0};
    };
    anim.AddClip(raise);

    std::vector<BoxInstance> boxes;
    AppendModelBoxes(model, FindPose(model), o.transform().localToWorld(), boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(glm::distance(Centre(boxes[0]), glm::vec3(10.5f, 1.1f, 0)), 0.0f, 1e-5f)
        << "rest pose";

    anim.Play("Raise");
    boxes.clear();
    AppendModelBoxes(model, FindPose(model), o.transform().localToWorld(), boxes);
    // Rotating (0,-0.4,0) by +90 degrees about X gives (0,0,-0.4); then the pose's offset.
    EXPECT_NEAR(glm::distance(Centre(boxes[0]), glm::vec3(10.5f, 1.6f, -0.4f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(Centre(boxes[1]), glm::vec3(10.0f, 0.5f, 0.0f)), 0.0f, 1e-5f);
}

TEST(ModelInstances, APoseComesFromTheNearestAncestorsAnimator) {
    Engine engine;
    GameObject& player = engine.CreateObject("player");
    auto& anim = player.AddComponent<Animator>();
    GameObject& costume = engine.CreateObject("costume");
    costume.SetParent(&player);
    auto& model = costume.AddComponent<BlockyModel>();
    EXPECT_EQ(FindPose(model), &anim.pose());
}

TEST(ModelInstances, CollectingCullsHiddenAndOffscreenModelsAndTints) {
    Engine engine;
    GameObject& camObject = engine.CreateObject("cam");
    camObject.transform().localPosition = {0, 20, -10};
    camObject.transform().localRotation = LookDown(60);
    Camera& cam = camObject.AddComponent<Camera>();
    auto add = [&](glm::vec3 at) -> BlockyModel& {
        GameObject& o = engine.CreateObject("box");
        o.transform().localPosition = at;
        auto& m = o.AddComponent<BlockyModel>();
        m.AddBox({1, 1, 1}, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1});
        return m;
    };
    BlockyModel& seen = add({0, 0, 0});
    seen.tint = {2, 1, 1, 1};
    add({300, 0, 0});                // off screen
    add({1, 0, 0}).visible = false;  // hidden
    add({2, 0, 0}).gameObject().SetActive(false);
    BlockyModel& flat = add({3, 0, 0});
    flat.castsShadow = false;
    add({4, 0, 0}).isStatic = true;

    std::vector<BoxInstance> out;
    const Frustum f(cam.viewProjection({1280, 720}));
    CollectStats s = CollectBoxes(engine, f, out);
    EXPECT_EQ(s.culled, 1);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].colour.r, 1.0f) << "tinted";
    out.clear();
    CollectBoxes(engine, f, out, /*castersOnly=*/true, /*skipStatic=*/true);
    EXPECT_EQ(out.size(), 1u);
}

TEST(Effects, LinesLastOneTickAndBurstsWaitOnlyForARenderer) {
    Engine engine;
    Effects& fx = Effects::Of(engine);
    fx.Burst(EffectKind::Blood, {1, 0, 1});
    fx.Line({});
    EXPECT_EQ(fx.lines().size(), 1u);
    engine.Step();
    EXPECT_TRUE(fx.lines().empty());
    EXPECT_TRUE(fx.pendingBursts().empty()) << "headless: nobody plays them";
    fx.hasConsumer = true;
    fx.Trail({0, 1, 0}, {0, 1, 10});
    engine.Step();
    auto bursts = fx.TakeBursts();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].kind, EffectKind::BulletTrail);
    EXPECT_EQ(bursts[0].direction, glm::vec3(0, 0, 1));
    EXPECT_TRUE(fx.pendingBursts().empty());
}

}  // namespace
}  // namespace quarrow
