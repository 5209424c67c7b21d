#include "platform/render/FaceLights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace quarrow {
namespace {

LocalLight Light(glm::vec3 at, glm::vec3 colour, float range) {
    LocalLight l;
    l.position = at;
    l.colour = colour;
    l.range = range;
    return l;
}

LocalLight Spot(glm::vec3 at, glm::vec3 direction, float range, float outer, float inner) {
    LocalLight l = Light(at, glm::vec3(1.0f), range);
    l.direction = glm::normalize(direction);
    l.cosOuter = std::cos(glm::radians(outer));
    l.cosInner = std::cos(glm::radians(inner));
    return l;
}

constexpr std::uint32_t kAll = 0xFFFF;

TEST(FaceLights, APointAboveATopFaceLightsItByItsFalloff) {
    FaceLights lights;
    lights.Set({}, {Light({0, 3, 0}, {1.0f, 0.5f, 0.25f}, 6.0f)}, 8);
    // Straight below: the full (0.8 + 0.2) facing term, f = 1 - 4/36 for the 2 units between.
    const float f = 1.0f - 4.0f / 36.0f;
    const glm::vec3 lit = lights.At({0, 1, 0}, {0, 1, 0}, 1.0f, kAll);
    EXPECT_NEAR(lit.r, f * f, 1e-5f);
    EXPECT_NEAR(lit.g, 0.5f * f * f, 1e-5f);
    // Beyond the range, and for lights left out of the mask, nothing.
    EXPECT_EQ(lights.At({0, 1, 7}, {0, 1, 0}, 1.0f, kAll), glm::vec3(0.0f));
    EXPECT_EQ(lights.At({0, 1, 0}, {0, 1, 0}, 1.0f, 0), glm::vec3(0.0f));
    // The bottom corner of a side facing the light is darker than the top one (contact
    // shading).
    const float bottom = lights.At({-1, 0.5f, 0}, {1, 0, 0}, 0.0f, kAll).r;
    const float top = lights.At({-1, 0.5f, 0}, {1, 0, 0}, 1.0f, kAll).r;
    EXPECT_GT(bottom, 0.0f);
    EXPECT_LT(bottom, top);
}

TEST(FaceLights, ASpotLightsOnlyInsideItsCone) {
    FaceLights lights;
    lights.Set({Spot({0, 2, 0}, {0, -1, 0}, 10.0f, 30.0f, 20.0f)}, {}, 8);
    const glm::vec3 up(0, 1, 0);
    // On the axis, inside the inner cone: only the falloff, f = 1 - 4/100.
    EXPECT_NEAR(lights.At({0, 0, 0}, up, 1.0f, kAll).r, 0.96f * 0.96f, 1e-4f);
    // 45 degrees off the axis: outside the 30 degree cone.
    EXPECT_EQ(lights.At({2, 0, 0}, up, 1.0f, kAll), glm::vec3(0.0f));
    // A face turned away from the light gets none.
    EXPECT_EQ(lights.At({0, 0, 0}, -up, 0.0f, kAll), glm::vec3(0.0f));
}

// The boxes' corners are lit only by the lights Reaching finds for the box: a light it left out
// would leave a lit corner dark.
TEST(FaceLights, ReachingKeepsEveryLightThatLightsACornerOfTheBox) {
    FaceLights lights;
    lights.Set({Spot({0, 2, 0}, {1, -0.6f, 0.2f}, 9.0f, 25.0f, 15.0f),
                Spot({3, 1, -2}, {-1, -0.2f, 0.3f}, 6.0f, 50.0f, 10.0f)},
               {Light({-2, 1.5f, 1}, {1, 1, 1}, 4.0f)}, 8);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-8.0f, 8.0f), size(0.05f, 1.5f);
    int lit = 0, culled = 0;
    for (int box = 0; box < 4000; ++box) {
        const glm::vec3 centre(place(random), std::abs(place(random)) * 0.3f, place(random));
        const glm::vec3 half(size(random) * 0.5f, size(random) * 0.5f, size(random) * 0.5f);
        const float radius = half.x + half.y + half.z;
        const std::uint32_t reaching = lights.Reaching(centre, radius);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const glm::vec3 at = centre + sign * half;
            for (const glm::vec3 n :
                 {glm::vec3(sign.x, 0, 0), glm::vec3(0, sign.y, 0), glm::vec3(0, 0, sign.z)}) {
                for (std::uint32_t bit = 0; bit < 3; ++bit) {
                    const bool lights1 =
                        glm::length(lights.At(at, n, sign.y * 0.5f + 0.5f, 1u << bit)) > 0.0f;
                    if (!lights1) continue;
                    ++lit;
                    EXPECT_TRUE(reaching & (1u << bit))
                        << "light " << bit << " lights a corner of the box at " << centre.x << ", "
                        << centre.y << ", " << centre.z;
                }
            }
        }
        culled += reaching != 0x7 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000);
    EXPECT_GT(culled, 2000);  // and most boxes are spared most lights
}

}  // namespace
}  // namespace quarrow
