/*
 * Checks the path from a blocky model to the boxes that get drawn, using a real engine without a
 * window. A model's parts are posed by the nearest animator and turned into world boxes, which are
 * then culled and tinted for a view or searched for faces buried in other boxes. The quick search
 * that uses a plan made once per model is held to the same answers as the full search over all
 * boxes. The last test covers how long effects stay queued across engine ticks.
 */
#include "platform/model/ModelInstances.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/model/Camera.h"
#include "platform/model/Effects.h"

namespace quarrow {
namespace {

// The unit cube is centred on its origin, so the matrix's translation column is the box's centre
// whatever its turn or size.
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

    // At rest the arm's box lies at object + pivot + box offset: x 10 + 0.5 and y 1.5 - 0.4 = 1.1.
    std::vector<BoxInstance> boxes;
    AppendModelBoxes(model, FindPose(model), o.transform().localToWorld(), boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(glm::distance(Centre(boxes[0]), glm::vec3(10.5f, 1.1f, 0)), 0.0f, 1e-5f)
        << "rest pose";

    // There is no engine step between Play and the next collection, so the clip's pose must
    // already be in place when Play returns.
    anim.Play("Raise");
    boxes.clear();
    AppendModelBoxes(model, FindPose(model), o.transform().localToWorld(), boxes);
    // Rotating (0,-0.4,0) by +90 degrees about X gives (0,0,-0.4); then the pose's offset.
    EXPECT_NEAR(glm::distance(Centre(boxes[0]), glm::vec3(10.5f, 1.6f, -0.4f)), 0.0f, 1e-5f);
    // The second box names no part, so the arm's rotation and offset must leave it alone.
    EXPECT_NEAR(glm::distance(Centre(boxes[1]), glm::vec3(10.0f, 0.5f, 0.0f)), 0.0f, 1e-5f);
}

TEST(ModelInstances, APoseComesFromTheNearestAncestorsAnimator) {
    Engine engine;
    GameObject& player = engine.CreateObject("player");
    auto& anim = player.AddComponent<Animator>();
    GameObject& costume = engine.CreateObject("costume");
    costume.SetParent(&player);
    auto& model = costume.AddComponent<BlockyModel>();
    // Pointers are compared, not values: the model must read the animator's own pose, so that
    // later changes to it are seen without another lookup.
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
    // Only the box at x = 300 counts as culled; the hidden and the inactive one are skipped
    // without being counted.
    EXPECT_EQ(s.culled, 1);
    // The three left are the tinted box, the one that casts no shadow and the static one. The
    // first has red 0.5 * 2 = 1.
    EXPECT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].colour.r, 1.0f) << "tinted";
    out.clear();
    CollectBoxes(engine, f, out, /*castersOnly=*/true, /*skipStatic=*/true);
    // Asking for casters drops the flat box and skipping static ones drops the last, which leaves
    // the tinted box.
    EXPECT_EQ(out.size(), 1u);
}

// Bits of HiddenFaces' masks.
constexpr std::uint8_t kPosX = 1, kNegX = 2, kPosY = 4, kNegY = 8, kPosZ = 16, kNegZ = 32;

// Scale applies first, then the turn in degrees about X, then the move, so the size is measured
// along the box's own axes and the turn is about its centre.
BoxInstance Box(glm::vec3 size, glm::vec3 at, float alpha = 1.0f, float turnX = 0.0f) {
    BoxInstance b;
    b.world = glm::translate(glm::mat4(1.0f), at) *
              glm::rotate(glm::mat4(1.0f), glm::radians(turnX), glm::vec3(1, 0, 0)) *
              glm::scale(glm::mat4(1.0f), size);
    b.colour.a = alpha;
    return b;
}

TEST(ModelInstances, OnlyFacesWhollyInsideAnotherOpaqueBoxAreHidden) {
    const BoxInstance head = Box({0.5f, 0.5f, 0.5f}, {0, 0.25f, 0});
    struct Case {
        const char* what;
        BoxInstance other;
        std::uint8_t headMask, otherMask;
    };
    // The head spans x and z from -0.25 to 0.25 and y from 0 to 0.5. The first hair reaches 0.27
    // in z and covers the whole top; the second reaches 0.24 and misses the corners. In the last
    // case the turned box's +Y face has corners at y 0.13 and 0.33, with z at most 0.248, so it
    // stays inside, while its lowest corners drop to y -0.13.
    const Case cases[] = {
        {"hair over the top", Box({0.56f, 0.12f, 0.54f}, {0, 0.5f, 0}), kPosY, 0},
        {"hair that leaves a corner out", Box({0.56f, 0.12f, 0.48f}, {0, 0.5f, 0}), 0, 0},
        {"see-through hair", Box({0.56f, 0.12f, 0.54f}, {0, 0.5f, 0}, 0.5f), 0, 0},
        {"a box of the same size on top: the faces pressed together",
         Box({0.5f, 0.5f, 0.5f}, {0, 0.75f, 0}), kPosY, kNegY},
        {"a plate half sunk in the front: only its back",
         Box({0.1f, 0.1f, 0.03f}, {0, 0.3f, 0.25f}), 0, kNegZ},
        {"a plate flush with the front: all but its face",
         Box({0.1f, 0.1f, 0.03f}, {0, 0.3f, 0.235f}), 0, kPosX | kNegX | kPosY | kNegY | kNegZ},
        {"a box wholly inside", Box({0.2f, 0.2f, 0.2f}, {0, 0.25f, 0}), 0, 0x3F},
        {"a turned box out of the bottom: only the faces still inside",
         Box({0.4f, 0.3f, 0.4f}, {0, 0.1f, 0}, 1.0f, 30.0f), 0, kPosY | kNegZ},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> masks;
        HiddenFaces({head, c.other}, masks);
        ASSERT_EQ(masks.size(), 2u);
        EXPECT_EQ(masks[0], c.headMask) << c.what;
        EXPECT_EQ(masks[1], c.otherMask) << c.what;
    }
}

TEST(ModelInstances, APlannedModelHidesWhatTheFullSearchHidesInEveryPose) {
    Engine engine;
    GameObject& o = engine.CreateObject("character");
    o.transform().localPosition = {3, 0, -2};
    auto& model = o.AddComponent<BlockyModel>();
    model.AddPart("head", {0, 1.5f, 0});
    model.AddPart("legL", {-0.14f, 0.78f, 0});
    model.AddBox({0.64f, 0.12f, 0.36f}, {0, 0.8f, 0}, glm::vec4(1));            // hips
    model.AddBox({0.5f, 0.5f, 0.5f}, {0, 0.25f, 0}, glm::vec4(1), "head");      // head
    model.AddBox({0.56f, 0.12f, 0.54f}, {0, 0.5f, 0}, glm::vec4(1), "head");    // hair
    model.AddBox({0.25f, 0.64f, 0.27f}, {0, -0.32f, 0}, glm::vec4(1), "legL");  // leg
    // The bead spans y 0.75 to 0.85 inside the hips' 0.74 to 0.86, so both searches have to deal
    // with a see-through box buried in an opaque one.
    model.AddBox({0.1f, 0.1f, 0.1f}, {0, 0.8f, 0}, glm::vec4(1, 1, 1, 0.5f));   // a glass bead
    // The plan is made once, before any pose is known, and serves every swing below.
    const HiddenFacePlan plan = PlanHiddenFaces(model);
    // The leg's top starts 0.04 above the hips' underside and its corners lie 0.135 from the pivot
    // in z. At 5 degrees they move 0.135 * sin(5) = 0.012 and stay inside; at 24 degrees they move
    // 0.055 and one edge comes out.
    for (float swing : {0.0f, 5.0f, 24.0f, -40.0f}) {
        Pose pose;
        pose["legL"].rotation = glm::angleAxis(glm::radians(swing), glm::vec3(1, 0, 0));
        // Head and hair belong to the same part and move together, so the offset cannot uncover
        // the head's top.
        pose["head"].offset = {0, -0.02f, 0.05f};
        std::vector<BoxInstance> boxes;
        AppendModelBoxes(model, &pose, o.transform().localToWorld(), boxes);
        std::vector<std::uint8_t> full, planned;
        HiddenFaces(boxes, full);
        HiddenFaces(plan, boxes, planned);
        EXPECT_EQ(planned, full) << swing << " degrees";
        EXPECT_EQ(full[1], kPosY) << "the head's top, under the hair";
        // A small swing keeps the leg's top in the hips; a stride takes its corners out.
        EXPECT_EQ(full[3] & kPosY, std::abs(swing) < 10.0f ? kPosY : 0) << swing << " degrees";
    }
    // The plan was made while the model was opaque, so its use must look at the boxes' present
    // alpha and not rely on what it recorded.
    model.tint.a = 0.5f;  // fading out: all see-through, nothing hides anything
    std::vector<BoxInstance> faded;
    AppendModelBoxes(model, nullptr, glm::mat4(1.0f), faded);
    std::vector<std::uint8_t> masks;
    HiddenFaces(plan, faded, masks);
    EXPECT_EQ(masks, std::vector<std::uint8_t>(5, 0));

    // The tint is already changed when the key is taken, so the checks below compare only a flash
    // and a new box size.
    const std::uint64_t key = ShapeKey(model);
    model.flash = 1.0f;
    EXPECT_EQ(ShapeKey(model), key) << "a flash changes only colours";
    model.boxes[2].size.z = 0.4f;
    EXPECT_NE(ShapeKey(model), key);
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
    // From here on a step keeps bursts until they are taken; without a consumer the step above
    // dropped them.
    fx.hasConsumer = true;
    fx.Trail({0, 1, 0}, {0, 1, 10});
    engine.Step();
    auto bursts = fx.TakeBursts();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].kind, EffectKind::BulletTrail);
    // The trail runs 10 units along Z, and its burst carries the unit direction rather than the
    // full span.
    EXPECT_EQ(bursts[0].direction, glm::vec3(0, 0, 1));
    EXPECT_TRUE(fx.pendingBursts().empty());
}

}  // namespace
}  // namespace quarrow
