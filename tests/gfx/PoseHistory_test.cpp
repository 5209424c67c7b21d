#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/PoseHistory.h"

namespace quarrow {
namespace {

glm::mat4 At(float x, float yawDegrees = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), {x, 0, 0}), glm::radians(yawDegrees),
                       glm::vec3(0, 1, 0));
}

float X(const glm::mat4& m) {
    return m[3].x;
}

TEST(PoseHistory, AFrameBetweenTicksDrawsPartWayAndJumpsSnap) {
    PoseHistory poses;
    poses.BeginFrame(1, 0.5f);
    EXPECT_FLOAT_EQ(X(poses.World(7, At(0))), 0.0f);  // first sight: where it is
    poses.EndFrame();

    poses.BeginFrame(2, 0.25f);  // one tick later it moved one unit and turned 90 degrees
    const glm::mat4 m = poses.World(7, At(1, 90));
    EXPECT_FLOAT_EQ(X(m), 0.25f);
    EXPECT_NEAR(glm::dot(glm::vec3(m[2]), glm::normalize(glm::vec3(0.3827f, 0, 0.9239f))), 1.0f,
                1e-3f);  // 22.5 degrees along
    poses.EndFrame();

    poses.BeginFrame(2, 0.75f);  // another frame in the same tick keeps the same two poses
    EXPECT_FLOAT_EQ(X(poses.World(7, At(1, 90))), 0.75f);
    poses.EndFrame();

    poses.BeginFrame(3, 0.5f);  // a respawn across the map is not drawn sliding there
    EXPECT_FLOAT_EQ(X(poses.World(7, At(40))), 40.0f);
    poses.EndFrame();
}

TEST(PoseHistory, ObjectsNotDrawnAreForgotten) {
    PoseHistory poses;
    poses.BeginFrame(1, 1.0f);
    poses.World(1, At(0));
    poses.World(2, At(0));
    poses.EndFrame();
    poses.BeginFrame(2, 1.0f);
    poses.World(1, At(0));
    poses.EndFrame();
    EXPECT_EQ(poses.size(), 1u);
}

}  // namespace
}  // namespace quarrow
