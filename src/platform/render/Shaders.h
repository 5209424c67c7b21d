#pragma once
// The renderer's GLSL programs (OpenGL 3.3 core).
//
// Mesa's software renderer, which CI draws with, runs every instruction of a shader for every
// pixel whatever the branches, and pays for every triangle. So the lighting is split by where it
// is cheapest:
//   per vertex   ambient with contact shading, the sun, and the spot and point lights on every
//                box that is not huge (a box face is flat, so this is nearly exact for the sun)
//   per pixel    the sun's shadow (one compare in the shadow map; on the ground one fetch of
//                the floor mask, bilinear but for the software renderer; per vertex on small
//                boxes, where a shadow's edge is a few pixels anyway), the texture, and
//                the light pools: one small polygon on the floor per local light, blended over
//                it, so the floor shows the flashlight's cone
// Features are compiled in (#defines) rather than tested at run time.
#include <string>

namespace quarrow::shaders {

constexpr int kMaxLights = 8;  // of each kind

struct Variant {
    bool shadows = false;
    bool localLights = false;  // any spot or point light on
    // Small boxes: the shadow looked up per vertex (a box a unit across barely shows the
    // difference) and, untextured, no texture fetch either, so the pixel only writes the
    // interpolated colour, the cheapest program the software renderer runs.
    bool vertexShadow = false;
    bool textured = true;
    // The ground: the shadow read from the floor mask (a byte fetch), not compared.
    bool groundMask = false;
    // Small boxes: the local lights come with each corner (aFaceLight, FaceLights).
    bool faceLights = false;
    int key() const {
        return (shadows ? 1 : 0) | (localLights ? 2 : 0) | (vertexShadow ? 4 : 0) |
               (textured ? 0 : 8) | (groundMask ? 16 : 0) | (faceLights ? 32 : 0);
    }
};

std::string BoxVertex(const Variant& v);
std::string BoxFragment(const Variant& v);
std::string DecalVertex(const Variant& v);
std::string DecalFragment(const Variant& v);
std::string PoolVertex(bool spot);
std::string PoolFragment(bool spot);
std::string ShadowVertex();
std::string ShadowFragment();

}  // namespace quarrow::shaders
