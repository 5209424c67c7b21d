#include "platform/render/LightPools.h"

#include <gtest/gtest.h>

#include <cmath>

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

// Every floor point the light reaches lies inside its pool (what the pool's shader lights).
void ExpectCovers(const LocalLight& l, const glm::vec4& r, bool spot) {
    for (float x = -12; x <= 12; x += 0.1f)
        for (float z = -12; z <= 12; z += 0.1f) {
            const glm::vec3 p{l.position.x + x, 0.0f, l.position.z + z};
            const glm::vec3 to = p - l.position;
            if (glm::dot(to, to) >= l.range * l.range) continue;
            if (spot && glm::dot(glm::normalize(to), l.direction) <= l.cosOuter) continue;
            ASSERT_TRUE(p.x >= r.x && p.x <= r.z && p.z >= r.y && p.z <= r.w)
                << "lit at " << p.x << "," << p.z;
        }
}

TEST(LightPools, ASpotsPoolIsWhereItsConeMeetsTheFloorAndCoversAllItLights) {
    struct Case {
        const char* name;
        LocalLight light;
        float mostOfCircle;  // the pool's area at most this share of the range's square
    };
    const Case cases[] = {
        {"a flashlight ahead and down", Spot({3, 1.3f, 2}, {0, -0.42f, 0.9f}, 10, 60), 0.5f},
        {"straight down, narrow", Spot({0, 3, 0}, {0, -1, 0}, 6, 30), 0.1f},
        {"level, wide", Spot({0, 1, 0}, {1, 0, 0}, 8, 120), 0.8f},
        {"pointing up: only its wide edge", Spot({0, 1, 0}, {0, 1, 0.2f}, 8, 170), 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = PoolRect(c.light, true);
        ASSERT_TRUE(r.has_value());
        ExpectCovers(c.light, *r, true);
        const float h = c.light.position.y, reach2 = c.light.range * c.light.range - h * h;
        EXPECT_LE((r->z - r->x) * (r->w - r->y), c.mostOfCircle * 4.0f * reach2);
    }
    // A cone that points away from the floor lights none of it.
    EXPECT_FALSE(PoolRect(Spot({0, 1, 0}, {0, 1, 0}, 8, 40), true).has_value());
}

TEST(LightPools, APointLightsPoolIsItsRangesCircleAndAboveItsRangeThereIsNone) {
    LocalLight l;
    l.position = {2, 3, -1};
    l.range = 5;
    const auto r = PoolRect(l, false);
    ASSERT_TRUE(r.has_value());
    EXPECT_FLOAT_EQ(r->x, -2.0f);
    EXPECT_FLOAT_EQ(r->w, 3.0f);
    ExpectCovers(l, *r, false);
    l.position.y = 6;
    EXPECT_FALSE(PoolRect(l, false).has_value());
    l.position.y = -0.5f;
    EXPECT_FALSE(PoolRect(l, false).has_value());
}

}  // namespace
}  // namespace quarrow
