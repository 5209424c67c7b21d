/*
 * Checks when a single ground slab can be said to fill the whole view. Each case gives a list of
 * slabs and a view matrix to GroundCoversView and compares the answer with the one expected.
 */
#include "platform/render/GroundCover.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/model/Camera.h"

namespace quarrow {
namespace {

GpuInstance Slab(glm::vec3 size, glm::vec3 centre, float tiltDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    m = glm::rotate(m, glm::radians(tiltDegrees), glm::vec3(1, 0, 0));
    return PackInstance(glm::scale(m, size), glm::vec4(1.0f), 0.0f, 0);
}

// From a height of 12, looking 60 degrees down meets the ground 12 / tan 60 = 6.93 ahead of z =
// -7, almost at the origin.
glm::mat4 GameView(float degreesDown, float far = 300.0f) {
    return ProjectionMatrix(Projection::Perspective, 45, 10, 16.0f / 9.0f, 0.3f, far) *
           ViewMatrix({0, 12, -7}, LookDown(degreesDown));
}

TEST(GroundCover, OnlyOneLevelSlabUnderTheWholeViewCoversIt) {
    const GpuInstance floor = Slab({60, 0.2f, 60}, {0, -0.1f, 0});
    // Slabs are judged one by one: two halves meeting at x = 0 do not count together, and a small
    // slab ahead of the floor must not end the search. The floor moved to z = 30 begins at z = 0,
    // in mid-view. A far plane at 5 stops short of ground that lies 12 below.
    struct Case {
        const char* what;
        std::vector<GpuInstance> grounds;
        glm::mat4 view;
        bool covers;
    } cases[] = {
        {"the game's camera over a big floor", {floor}, GameView(60), true},
        {"no ground", {}, GameView(60), false},
        {"a floor smaller than the view", {Slab({8, 0.2f, 8}, {0, -0.1f, 0})}, GameView(60), false},
        {"the floor's edge in view", {Slab({60, 0.2f, 60}, {0, -0.1f, 30})}, GameView(60), false},
        {"looking up past the horizon", {floor}, GameView(10), false},
        {"the floor beyond the far plane", {floor}, GameView(60, 5.0f), false},
        {"a tilted slab", {Slab({60, 0.2f, 60}, {0, -0.1f, 0}, 20)}, GameView(60), false},
        {"two halves, neither whole",
         {Slab({30, 0.2f, 60}, {-15, -0.1f, 0}), Slab({30, 0.2f, 60}, {15, -0.1f, 0})},
         GameView(60),
         false},
        {"a small slab, then the floor",
         {Slab({2, 0.2f, 2}, {0, 0, 5}), floor},
         GameView(60),
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(GroundCoversView(c.grounds, c.view), c.covers) << c.what;
}

}  // namespace
}  // namespace quarrow
