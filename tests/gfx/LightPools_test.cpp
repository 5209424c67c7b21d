#include "platform/render/LightPools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quarrow {
namespace {

LocalLight Spot(glm::vec3 at, glm::vec3 direction, float range, float angle) {
    LocalLight l;
    l.position = at;
    l.direction = glm::normalize(direction);
    l.range = range;
    l.cosOuter = std::cos(glm::radians(angle * 0.5f));
    return l;
}

float Area(const std::vector<glm::vec2>& poly) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twice;
}

bool Inside(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    const float sign = Area(poly) < 0.0f ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], e = poly[(i + 1) % poly.size()] - a, to = p - a;
        if (sign * (e.x * to.y - e.y * to.x) < -1e-4f) return false;
    }
    return true;
}

constexpr float kBright = std::numeric_limits<float>::infinity();  // all it reaches shows

// Every floor point the light reaches lies inside its pool (what the pool's shader lights).
void ExpectCovers(const LocalLight& l, const std::vector<glm::vec2>& pool, bool spot) {
    for (float x = -12; x <= 12; x += 0.1f)
        for (float z = -12; z <= 12; z += 0.1f) {
            const glm::vec3 p{l.position.x + x, 0.0f, l.position.z + z};
            const glm::vec3 to = p - l.position;
            if (glm::dot(to, to) >= l.range * l.range) continue;
            if (spot && glm::dot(glm::normalize(to), l.direction) <= l.cosOuter) continue;
            ASSERT_TRUE(Inside(pool, {p.x, p.z})) << "lit at " << p.x << "," << p.z;
        }
}

TEST(LightPools, ASpotsPoolIsWhereItsConeMeetsTheFloorAndCoversAllItLights) {
    struct Case {
        const char* name;
        LocalLight light;
        float mostOfCircle;  // the pool's area at most this share of the range's circle
    };
    const Case cases[] = {
        {"a flashlight ahead and down", Spot({3, 1.3f, 2}, {0, -0.42f, 0.9f}, 10, 60), 0.2f},
        {"straight down, narrow", Spot({0, 3, 0}, {0, -1, 0}, 6, 30), 0.03f},
        {"level, wide", Spot({0, 1, 0}, {1, 0, 0}, 8, 120), 0.35f},
        {"pointing up: only its wide edge", Spot({0, 1, 0}, {0, 1, 0.2f}, 12, 170), 0.08f},
        {"wider than a half space: the whole circle", Spot({0, 1, 0}, {1, 0, 0}, 8, 200), 1.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pool = PoolOutline(c.light, true, kBright);
        ASSERT_GE(pool.size(), 3u);
        ExpectCovers(c.light, pool, true);
        const float h = c.light.position.y, reach2 = c.light.range * c.light.range - h * h;
        EXPECT_LE(std::abs(Area(pool)), c.mostOfCircle * 3.14159f * reach2);
    }
    // A cone that points away from the floor lights none of it.
    EXPECT_TRUE(PoolOutline(Spot({0, 1, 0}, {0, 1, 0}, 8, 40), true, kBright).empty());
}

TEST(LightPools, APointLightsPoolHugsItsRangesCircleAndAboveItsRangeThereIsNone) {
    LocalLight l;
    l.position = {2, 3, -1};
    l.range = 5;
    const auto pool = PoolOutline(l, false, kBright);
    ASSERT_GE(pool.size(), 3u);
    ExpectCovers(l, pool, false);
    EXPECT_LE(std::abs(Area(pool)), 1.03f * 3.14159f * 16.0f);  // radius 4 on the floor
    l.position.y = 6;
    EXPECT_TRUE(PoolOutline(l, false, kBright).empty());
    l.position.y = -0.5f;
    EXPECT_TRUE(PoolOutline(l, false, kBright).empty());
}

// A pool ends where it would change no pixel: a dim light's is smaller than its range, and
// still holds every point it brightens by half a step of the framebuffer.
TEST(LightPools, APoolEndsWhereItsLightNoLongerShows) {
    const float halfStep = (1.0f + 0.5f / 255.0f) * (1.0f + 0.5f / 255.0f) - 1.0f;
    LocalLight point;
    point.position = {1, 2.4f, 0};
    point.range = 4.5f;
    const struct {
        const char* name;
        LocalLight light;
        bool spot;
    } cases[] = {{"a low flashlight", Spot({0, 0.25f, 0}, {0, -0.31f, 0.95f}, 11, 55), true},
                 {"an overhead light", point, false}};
    for (const auto& c : cases)
        for (float gain : {2.5f, 11.0f}) {
            SCOPED_TRACE(testing::Message() << c.name << ", gain " << gain);
            const auto pool = PoolOutline(c.light, c.spot, gain);
            ASSERT_GE(pool.size(), 3u);
            EXPECT_LT(std::abs(Area(pool)),
                      0.99f * std::abs(Area(PoolOutline(c.light, c.spot, kBright))));
            for (float x = -12; x <= 12; x += 0.1f)
                for (float z = -12; z <= 12; z += 0.1f) {
                    const glm::vec2 p =
                        glm::vec2(c.light.position.x, c.light.position.z) + glm::vec2(x, z);
                    if (gain * PoolLight(c.light, c.spot, p) < halfStep) continue;
                    ASSERT_TRUE(Inside(pool, p)) << "shows at " << p.x << "," << p.y;
                }
        }
    // Too dim to show anywhere: no pool at all.
    EXPECT_TRUE(PoolOutline(point, false, 1e-4f).empty());
}

// The triangles tile the outline: as many as a convex polygon takes, all turning the same way,
// their areas adding up to its.
TEST(LightPools, APoolsTrianglesTileItsOutline) {
    LocalLight point;
    point.position = {1, 2.4f, 0};
    point.range = 4.5f;
    const std::vector<glm::vec2> outlines[] = {
        PoolOutline(Spot({0, 0.25f, 0}, {0, -0.31f, 0.95f}, 11, 55), true, kBright),
        PoolOutline(point, false, kBright),
        {{0, 0}, {1, 0}, {0, 1}}};
    for (const auto& outline : outlines) {
        const std::vector<glm::vec2> triangles = PoolTriangles(outline);
        ASSERT_EQ(triangles.size(), 3 * (outline.size() - 2));
        float sum = 0.0f;
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            const float a = Area({triangles[i], triangles[i + 1], triangles[i + 2]});
            EXPECT_GT(a * Area(outline), 0.0f) << "triangle " << i / 3 << " turns the other way";
            sum += a;
        }
        EXPECT_NEAR(sum, Area(outline), 1e-4f * std::abs(Area(outline)));
    }
    EXPECT_TRUE(PoolTriangles({}).empty());
}

}  // namespace
}  // namespace quarrow
