/*
 * Builds small scenes of walls, balls and trigger zones in an Engine and checks what the physics
 * makes of them. The scenes lie in the x-z plane, with y as a height that the simulation leaves
 * alone. Rays and overlaps are asked for directly after the colliders are added, while movement
 * and contact callbacks need Engine::Step to run. ContactLog turns the callbacks into text, so a
 * test can check their order as well as their arrival.
 */
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace quarrow {
namespace {

// Records callbacks in the order they come, so front() is the first and back() the latest. Trigger
// lines carry the other object's name, but collision lines carry its tag.
class ContactLog : public Component {
public:
    std::vector<std::string> seen;
    void OnTriggerEnter(const Collision& c) override { seen.push_back("enter " + std::string(c.name)); }
    void OnTriggerStay(const Collision& c) override { seen.push_back("stay " + std::string(c.name)); }
    void OnTriggerExit(const Collision& c) override { seen.push_back("exit " + std::string(c.name)); }
    void OnCollisionEnter(const Collision& c) override {
        seen.push_back("hit " + std::string(c.tag));
    }
};

// The box is 1 by 1 in full size, centred on the object: a wall at x = 5 has its near face at 4.5.
GameObject& Wall(Engine& e, glm::vec3 at, std::string name = "wall") {
    GameObject& o = e.CreateObject(std::move(name));
    o.tag = "Wall";
    o.transform().localPosition = at;
    Collider::AddBox(o, 1, 1);
    return o;
}

// The Rigidbody is what lets the ball move and be pushed; the walls have none and stay put.
GameObject& Ball(Engine& e, glm::vec3 at, std::string name, float radius = 0.4f) {
    GameObject& o = e.CreateObject(std::move(name));
    o.transform().localPosition = at;
    Collider::AddCircle(o, radius);
    o.AddComponent<Rigidbody>();
    return o;
}

TEST(Physics, RayHitsTheClosestColliderWithPointNormalAndDistance) {
    Engine e;
    Wall(e, {5, 0, 0}, "near");
    Wall(e, {9, 0, 0}, "far");
    // The ray starts at height 1.2 while the walls stand at 0, and it still hits: height plays no
    // part in the test, and the hit point keeps the ray's own.
    auto hit = e.physics().Raycast({0, 1.2f, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-4);
    EXPECT_FLOAT_EQ(hit->point.y, 1.2f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4);
    EXPECT_EQ(e.physics().RaycastAll({0, 0, 0}, {1, 0, 0}, 20).size(), 2u);
    // The near face is at 4.5, so a ray of 4.4 ends 0.1 before it.
    EXPECT_FALSE(e.physics().Raycast({0, 0, 0}, {1, 0, 0}, 4.4f));  // too short
    EXPECT_FALSE(e.physics().Raycast({0, 0, 0}, {-1, 0, 0}, 20));
}

TEST(Physics, RayFiltersTriggersAndIgnoredObjects) {
    Engine e;
    GameObject& zone = e.CreateObject("zone");
    zone.transform().localPosition = {2, 0, 0};
    Collider::AddCircle(zone, 0.5f, true);
    GameObject& self = Wall(e, {0, 0, 0}, "self");
    Wall(e, {6, 0, 0}, "target");
    // The ray starts inside "self", which must be ignored or it would be in the way. The zone at x
    // = 2 is passed through because rays skip triggers unless asked.
    auto hit = e.physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, {.ignore = &self});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "target");
    // With triggers let in, the zone's edge at x = 1.5 comes before the target's face at 5.5.
    hit = e.physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, {.hitTriggers = true, .ignore = &self});
    EXPECT_EQ(hit->gameObject->name, "zone");
}

TEST(Physics, OverlapSphereReturnsEachColliderOnce) {
    Engine e;
    Wall(e, {1, 0, 0});
    Wall(e, {0, 0, 1.4f});
    Wall(e, {3, 0, 0});
    GameObject& zone = e.CreateObject("zone");
    Collider::AddCircle(zone, 0.2f, true);
    // The first two walls reach to 0.5 and 0.9 from the origin and count; the third begins at 2.5
    // and does not. The zone makes three, since overlaps include triggers by default, unlike rays.
    EXPECT_EQ(e.physics().OverlapSphere({0, 0, 0}, 1.0f).size(), 3u);
    EXPECT_EQ(e.physics().OverlapSphere({0, 0, 0}, 1.0f, {.hitTriggers = false}).size(), 2u);
}

TEST(Physics, TriggerCallbacksReachBothSidesWithEnterStayExit) {
    Engine e;
    GameObject& store = e.CreateObject("store");
    store.tag = "WeaponStore";
    Collider::AddBox(store, 2, 2, true);
    auto& storeLog = store.AddComponent<ContactLog>();
    GameObject& player = Ball(e, {0, 0, -5}, "player");
    auto& playerLog = player.AddComponent<ContactLog>();
    e.Step();
    player.GetComponent<Rigidbody>()->SetVelocity({0, 0, 60});  // one unit per tick
    // From z = -5, four ticks bring the ball to z = -1, the near edge of the store, which leaves
    // room in the six for the late report.
    e.Step(6);  // reaches the store; Box2D reports the overlap one step later
    ASSERT_FALSE(storeLog.seen.empty());
    EXPECT_EQ(storeLog.seen.front(), "enter player");
    EXPECT_EQ(playerLog.seen.front(), "enter store");
    e.Step();
    EXPECT_EQ(storeLog.seen.back(), "stay player");
    e.Step(5);
    EXPECT_EQ(storeLog.seen.back(), "exit player");
    EXPECT_EQ(playerLog.seen.back(), "exit store");
}

TEST(Physics, CollisionsBlockAndReportTheOtherTag) {
    Engine e;
    Wall(e, {0, 0, 3});
    GameObject& ball = Ball(e, {0, 0, 0}, "ball");
    auto& log = ball.AddComponent<ContactLog>();
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    // Unhindered, 6 units a second for 60 ticks would take the ball to z = 6, well past the wall's
    // near face at 2.5.
    e.Step(60);
    EXPECT_LT(ball.transform().position().z, 2.5f);  // stopped by the wall
    ASSERT_FALSE(log.seen.empty());
    EXPECT_EQ(log.seen.front(), "hit Wall");
}

TEST(Physics, HeightStaysAndTeleportsAreFollowed) {
    Engine e;
    GameObject& ball = Ball(e, {0, 2.5f, 0}, "ball");
    e.Step();
    // The transform is written directly, without a velocity, so the next step has to carry the
    // jump over to the physics body. The ray below then finds the collider at the new place.
    ball.transform().localPosition = {10, 2.5f, 10};
    e.Step();
    EXPECT_FLOAT_EQ(ball.transform().position().y, 2.5f);
    EXPECT_NEAR(ball.transform().position().x, 10, 1e-4);
    auto hit = e.physics().Raycast({0, 0, 10}, {1, 0, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &ball);
}

TEST(Physics, DestroyedCollidersLeaveQuietly) {
    Engine e;
    GameObject& zone = e.CreateObject("zone");
    Collider::AddCircle(zone, 1, true);
    auto& log = zone.AddComponent<ContactLog>();
    GameObject& ball = Ball(e, {0, 0, 0}, "ball");
    e.Step(2);
    ASSERT_EQ(log.seen.front(), "enter ball");
    e.Destroy(ball);
    e.Step();
    const auto seenBefore = log.seen;
    e.Step(2);
    EXPECT_EQ(log.seen, seenBefore);  // no exit, no stay
    // The ball's collider is gone and the zone's is the one left.
    EXPECT_EQ(e.physics().colliderCount(), 1u);
}

TEST(Physics, ExplosionPushesDynamicBodiesAway) {
    Engine e;
    GameObject& near = Ball(e, {1, 0, 0}, "near");
    GameObject& far = Ball(e, {10, 0, 0}, "far");
    e.Step();
    e.physics().AddExplosionForce({0, 0, 0}, 5, 10);
    e.Step(10);
    // The near ball must gain more than half a unit along +x, away from the blast at the origin.
    EXPECT_GT(near.transform().position().x, 1.5f);
    EXPECT_NEAR(far.transform().position().x, 10, 1e-4);
}

}  // namespace
}  // namespace quarrow
