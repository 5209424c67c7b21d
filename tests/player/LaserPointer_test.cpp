#include "player/LaserPointer.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/model/WorldMarkers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace quarrow {
namespace {

TEST(LaserPointer, EndsAtTheFirstColliderOrFarAlongItsDirection) {
    Engine e;
    GameObject& player = e.CreateObject("Player");
    player.AddComponent<Rigidbody>();
    Collider::AddCircle(player, 0.4f);  // its own body never stops the line
    GameObject& aim = e.CreateObject("AimLine");
    aim.SetParent(&player, false);
    aim.transform().localPosition = {0.0f, 0.5f, 0.3f};
    LineRenderer& line = aim.AddComponent<LineRenderer>();
    aim.AddComponent<LaserPointer>();
    GameObject& wall = e.CreateObject("Wall");
    wall.transform().localPosition = {0.0f, 0.0f, 6.0f};
    Collider::AddBox(wall, 2.0f, 2.0f);
    e.Step(2);
    ASSERT_EQ(line.positions.size(), 2u);
    EXPECT_EQ(line.positions[0], glm::vec3(0.0f, 0.5f, 0.3f));
    EXPECT_NEAR(line.positions[1].z, 5.0f, 1e-3f);  // the wall's near face

    player.transform().SetYaw(90.0f);  // nothing that way
    e.Step(2);
    EXPECT_NEAR(line.positions[1].x, 5000.0f, 0.1f);
    EXPECT_NEAR(line.positions[1].y, 0.0f, 1e-3f);  // the direction scaled, not from the muzzle
}

}  // namespace
}  // namespace quarrow
