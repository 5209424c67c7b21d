#pragma once
// Where a local light can brighten the floor (y = 0): the convex polygon its light pool is drawn
// over. Every pixel of a pool costs the software renderer a shader run and a blend, so the
// polygon hugs what the light reaches: a point light's circle, and for a spot light only the part
// of that circle its cone meets (a flashlight's cone is a small part of its range's circle).
#include <glm/glm.hpp>

#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/SceneGather.h"

namespace quarrow {

// The pool's light at a floor point (x, z) over the light's colour, as the pool's shader works it
// out per pixel.
float PoolLight(const LocalLight& light, bool spot, glm::vec2 floor);

// The pool's corners on the floor (x, z), in order round it; empty when the light reaches no
// floor. gain is the light's colour over the floor's own light, in its strongest channel: every
// floor point the pool brightens by half a step of an 8-bit framebuffer or more lies inside.
std::vector<glm::vec2> PoolOutline(const LocalLight& light, bool spot, float gain);

// The outline cut into triangles (three corners each) with the shortest cuts: the software
// renderer shades each 4x4 block a cut crosses once for each of its triangles.
std::vector<glm::vec2> PoolTriangles(const std::vector<glm::vec2>& outline);

// The pools' vertex buffer.
class PoolMesh {
public:
    PoolMesh();
    ~PoolMesh();
    PoolMesh(const PoolMesh&) = delete;
    PoolMesh& operator=(const PoolMesh&) = delete;

    // Draws triangles with the bound program (attribute 0: their x, z).
    void Draw(const std::vector<glm::vec2>& triangles);

private:
    GLuint vao_ = 0, buffer_ = 0;
};

}  // namespace quarrow
