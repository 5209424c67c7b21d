#pragma once
// The spot and point lights on the corners of small boxes, worked out on this thread. Characters
// are thousands of small boxes: looping over the lights for every corner in the vertex shader was
// the software renderer's dearest vertex work, while here a box first finds the few lights that
// can reach it, and most boxes none.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/render/SceneGather.h"

namespace quarrow {

class FaceLights {
public:
    // At most max lights of each kind are used, as in the shaders (and 16 in all).
    void Set(const std::vector<LocalLight>& spots, const std::vector<LocalLight>& points, int max);
    bool empty() const { return lights_.empty(); }
    // The lights that may reach a sphere (a box's corners): bit i for light i.
    std::uint32_t Reaching(glm::vec3 centre, float radius) const;
    // The light at a box corner at world (the ground at height 0) on a face with unit normal n,
    // localY up the box from 0 to 1, from the lights in mask, as the box shaders add it: spots,
    // and points darkened by the corner's contact shading.
    glm::vec3 At(glm::vec3 world, glm::vec3 n, float localY, std::uint32_t mask) const;

private:
    struct Light {
        bool spot;
        glm::vec3 position, direction, colour;
        float range, inverseRange2, cosOuter, inverseConeWidth, outerAngle;
    };
    std::vector<Light> lights_;
};

}  // namespace quarrow
