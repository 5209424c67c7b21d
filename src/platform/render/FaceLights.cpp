/*
 * Works out on the CPU how much light local spots and points give at a point on a surface. Set
 * copies the lights and prepares their constants, Reaching marks those that can touch a bounding
 * sphere as bits of a mask, and At adds up the marked ones. Bit i stands for lights_[i], so a mask
 * is good only until the next Set.
 */
#include "platform/render/FaceLights.h"

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

constexpr int kMostLights = 16;  // bits of a mask
constexpr float kPi = 3.14159265f;

// The box shaders' contact shading: darker low on sides, near the ground and under boxes.
float ContactShading(glm::vec3 world, glm::vec3 n, float localY) {
    // side is 1 on walls and 0 on level faces; a wall's foot at height 0 and localY 0 gets 0.52 *
    // 0.84, about 0.44.
    const float side = 1.0f - std::abs(n.y);
    const float low = glm::mix(0.52f, 1.0f, std::clamp(world.y / 0.85f, 0.0f, 1.0f));
    const float ao =
        glm::mix(1.0f, low, side) * glm::mix(1.0f, glm::mix(0.84f, 1.0f, localY), side);
    return n.y < -0.5f ? ao * 0.6f : ao;
}

// Whether a sphere lies wholly outside a spot's cone (its apex at the light).
bool OutsideCone(glm::vec3 fromLight, float distance, float radius, glm::vec3 axis,
                 float outerAngle) {
    // A sphere that holds the apex touches the cone; leaving here also keeps asin's argument below
    // 1.
    if (distance <= radius) return false;
    // The cone widens by the sphere's angular radius: radius 1 at distance 2 adds 30 degrees. Once
    // widened reaches kPi, nothing counts as outside.
    const float widened = outerAngle + std::asin(radius / distance);
    return widened < kPi && glm::dot(fromLight, axis) < std::cos(widened) * distance;
}

}  // namespace

void FaceLights::Set(const std::vector<LocalLight>& spots, const std::vector<LocalLight>& points,
                     int max) {
    lights_.clear();
    auto add = [&](const std::vector<LocalLight>& from, bool spot) {
        for (std::size_t i = 0; i < from.size() && int(i) < max; ++i) {
            if (int(lights_.size()) >= kMostLights) return;
            const LocalLight& l = from[i];
            lights_.push_back({spot, l.position, l.direction, l.colour, l.range,
                               1.0f / (l.range * l.range), l.cosOuter,
                               1.0f / std::max(l.cosInner - l.cosOuter, 1e-3f),
                               std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f))});
        }
    };
    // Spots go in first, so they keep their places when both lists together exceed kMostLights.
    add(spots, true);
    add(points, false);
}

std::uint32_t FaceLights::Reaching(glm::vec3 centre, float radius) const {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        const Light& l = lights_[i];
        const glm::vec3 fromLight = centre - l.position;
        const float distance = glm::length(fromLight);
        if (distance >= l.range + radius) continue;
        if (l.spot && OutsideCone(fromLight, distance, radius, l.direction, l.outerAngle)) continue;
        mask |= 1u << i;
    }
    return mask;
}

glm::vec3 FaceLights::At(glm::vec3 world, glm::vec3 n, float localY, std::uint32_t mask) const {
    glm::vec3 light(0.0f);
    float ao = -1.0f;  // worked out for the first point light
    for (std::size_t i = 0; mask != 0 && i < lights_.size(); ++i, mask >>= 1) {
        if (!(mask & 1u)) continue;
        const Light& l = lights_[i];
        glm::vec3 toLight = l.position - world;
        const float d2 = glm::dot(toLight, toLight);
        // At distance 5 with a range of 10, f is 0.75 and the falloff is its square, 0.5625.
        const float f = 1.0f - d2 * l.inverseRange2;
        if (f <= 0.0f) continue;
        toLight /= std::sqrt(std::max(d2, 1e-6f));
        const float falloff2 = std::min(f, 1.0f) * std::min(f, 1.0f);
        if (l.spot) {
            const float cone = std::clamp(
                (glm::dot(-toLight, l.direction) - l.cosOuter) * l.inverseConeWidth, 0.0f, 1.0f);
            light += l.colour * (std::max(glm::dot(n, toLight), 0.0f) * falloff2 * cone * cone);
        } else {
            if (ao < 0.0f) ao = ContactShading(world, n, localY);
            // Point lights wrap round the surface: a face edge-on to the light still gets 0.2,
            // reaching 0 at a dot product of -0.25.
            light +=
                l.colour * (std::max(glm::dot(n, toLight) * 0.8f + 0.2f, 0.0f) * falloff2 * ao);
        }
    }
    return light;
}

}  // namespace quarrow
