#include "platform/render/LightPools.h"

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

constexpr int kConeRays = 32;  // rays round the cone's edge
constexpr float kPad = 0.25f;  // units: the rays miss little bulges of the range's circle

}  // namespace

std::optional<glm::vec4> PoolRect(const LocalLight& l, bool spot) {
    const float h = l.position.y;  // above the floor
    if (h <= 0.0f || h >= l.range) return std::nullopt;
    const float reach = std::sqrt(l.range * l.range - h * h);
    const glm::vec2 at{l.position.x, l.position.z};
    const glm::vec4 circle{at - reach, at + reach};
    if (!spot || l.cosOuter <= -0.999f) return circle;

    // The floor the cone meets, no farther than the range's circle: bounded by where the rays
    // of its edge (and its axis) meet the floor, each held inside the circle.
    const glm::vec3 d = glm::normalize(l.direction);
    const glm::vec3 side = std::abs(d.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(d, side)), v = glm::cross(d, u);
    const float cosO = std::clamp(l.cosOuter, -1.0f, 1.0f), sinO = std::sqrt(1.0f - cosO * cosO);
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool meets = false;  // some ray (nearly) falls: between the rays it may reach the floor
    auto add = [&](glm::vec3 r) {
        meets = meets || r.y < 0.02f;
        glm::vec2 offset(0.0f);
        const glm::vec2 flat{r.x, r.z};
        if (r.y < -1e-4f) {
            offset = flat * (h / -r.y);
        } else if (glm::dot(flat, flat) > 1e-10f) {
            offset = glm::normalize(flat) * reach;  // level or rising: it meets the floor nowhere
        }
        const float len = glm::length(offset);
        if (len > reach) offset *= reach / len;
        lo = glm::min(lo, at + offset);
        hi = glm::max(hi, at + offset);
    };
    add(d);
    for (int k = 0; k < kConeRays; ++k) {
        const float a = 6.2831853f * float(k) / float(kConeRays);
        add(d * cosO + (u * std::cos(a) + v * std::sin(a)) * sinO);
    }
    if (!meets) return std::nullopt;
    const glm::vec4 cone{glm::max(glm::vec2(circle), lo - kPad),
                         glm::min(glm::vec2(circle.z, circle.w), hi + kPad)};
    if (cone.x >= cone.z || cone.y >= cone.w) return std::nullopt;
    return cone;
}

}  // namespace quarrow
