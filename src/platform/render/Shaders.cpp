#include "platform/render/Shaders.h"

#include <fmt/format.h>

namespace quarrow::shaders {
namespace {

std::string Header(const Variant& v) {
    return fmt::format(
        "#version 330 core\n#define SHADOWS {}\n#define LOCAL_LIGHTS {}\n#define MAX_LIGHTS {}\n"
        "#define VERTEX_SHADOW {}\n#define TEXTURED {}\n#define GROUND_MASK {}\n"
        "#define FACE_LIGHTS {}\n",
        v.shadows && !v.vertexShadow ? 1 : 0, v.localLights ? 1 : 0, kMaxLights,
        v.shadows && v.vertexShadow ? 1 : 0, v.textured ? 1 : 0,
        v.shadows && !v.vertexShadow && v.groundMask ? 1 : 0, v.faceLights ? 1 : 0);
}

// Per-instance attributes shared by every box program: a 3x4 world matrix in rows, a colour and
// (emissive, texture layer, extra, small) as normalised bytes.
constexpr const char* kInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColour;
layout(location = 6) in vec4 iParams;
layout(location = 7) in vec3 aFaceLight;  // small boxes: the local lights on the corner
uniform mat4 uViewProj;
mat4 InstanceMatrix() { return transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0))); }
)";

// The spot and point lights, as uniforms (positions, directions, colours x intensity).
constexpr const char* kLocalLights = R"(
uniform int uSpotCount;
uniform int uPointCount;
uniform vec4 uSpotPos[MAX_LIGHTS];     // xyz position, w 1/range^2
uniform vec4 uSpotDir[MAX_LIGHTS];     // xyz direction, w cos(outer half angle)
uniform vec4 uSpotColour[MAX_LIGHTS];  // rgb colour x intensity, w 1/(cos inner - cos outer)
uniform vec4 uPointPos[MAX_LIGHTS];    // xyz position, w 1/range^2
uniform vec4 uPointColour[MAX_LIGHTS]; // rgb colour x intensity

vec3 SpotLight(int i, vec3 world, vec3 n) {
    vec3 L = uSpotPos[i].xyz - world;
    float d2 = dot(L, L);
    L *= inversesqrt(max(d2, 1e-6));
    float f = clamp(1.0 - d2 * uSpotPos[i].w, 0.0, 1.0);
    float cone = clamp((dot(-L, uSpotDir[i].xyz) - uSpotDir[i].w) * uSpotColour[i].w, 0.0, 1.0);
    return uSpotColour[i].rgb * (max(dot(n, L), 0.0) * f * f * cone * cone);
}

vec3 PointLight(int i, vec3 world, vec3 n) {
    vec3 L = uPointPos[i].xyz - world;
    float d2 = dot(L, L);
    L *= inversesqrt(max(d2, 1e-6));
    float f = clamp(1.0 - d2 * uPointPos[i].w, 0.0, 1.0);
    return uPointColour[i].rgb * (max(dot(n, L) * 0.8 + 0.2, 0.0) * f * f);
}
)";

// Light that is the same over a flat face, worked out per vertex: ambient from the sky
// hemisphere, darkened low on walls and under boxes (contact shading), the sun (its shadow is
// looked up per pixel, or per vertex on small boxes) and, on boxes that are not huge, the local
// lights (small boxes bring them, worked out on the CPU).
constexpr const char* kVertexLighting = R"(
uniform vec3 uSunDir;      // the way sunlight travels (unit)
uniform vec3 uSunColour;   // zero when no directional light is on
uniform vec3 uAmbient;
uniform float uGroundY;
uniform mat4 uLightViewProj;
#if VERTEX_SHADOW
uniform sampler2DShadow uShadowMap;
#endif
// The colour is worked out per vertex, encoded for the framebuffer (lit, with the shoulder, plus
// the glow); a is alpha. With a shadow map vColour is the colour in shadow and vLit the one in
// sunlight, and the pixel blends the two by its shadow lookup: exact where a face is wholly lit
// or shadowed, and the 2x2 filtered edge between is a blend either way.
// On the ground both are one a face (flat: the software renderer interpolates nothing for them).
#if GROUND_MASK
flat out vec4 vColour;
#else
out vec4 vColour;
#endif
#if SHADOWS
#if GROUND_MASK
flat out vec3 vLit;
#else
out vec3 vLit;
#endif
#if GROUND_MASK
out vec2 vShadow;  // where in the floor mask
#else
out vec3 vShadow;  // position in the shadow maps
#endif
#endif
vec3 Shoulder(vec3 lit) {
    vec3 over = max(lit - 0.8, 0.0);
    return min(lit, 0.8) + over / (1.0 + over * 5.0);
}
void FaceLight(vec3 world, vec3 n, float localY, vec4 colour, float emissive, bool localLights) {
    float side = 1.0 - abs(n.y);
#if GROUND_MASK
    // One colour a face: a floor slab's thin side is lit as at its middle, below the floor.
    localY = 0.5;
    world.y = min(world.y, uGroundY);
#endif
    float ao = mix(1.0, mix(0.52, 1.0, clamp((world.y - uGroundY) / 0.85, 0.0, 1.0)), side);
    ao *= mix(1.0, mix(0.84, 1.0, localY), side);
    ao *= n.y < -0.5 ? 0.6 : 1.0;
    vec3 albedo = colour.rgb * (1.0 - emissive);
    vec3 light = uAmbient * mix(0.62, 1.0, n.y * 0.5 + 0.5) * ao;
#if FACE_LIGHTS
    if (localLights) light += aFaceLight;
#elif LOCAL_LIGHTS
    if (localLights) {
        for (int i = 0; i < uSpotCount; ++i) light += SpotLight(i, world, n);
        for (int i = 0; i < uPointCount; ++i) light += PointLight(i, world, n) * ao;
    }
#endif
    vec3 sun = uSunColour * max(dot(n, -uSunDir), 0.0) * mix(0.8, 1.0, ao);
    vec3 glow = colour.rgb * emissive;
#if SHADOWS || VERTEX_SHADOW
    // The shoulder for the fully lit face, shared by its shadowed part.
    vec3 full = albedo * (light + sun);
    vec3 k = Shoulder(full) / max(full, vec3(1e-4));
    vec3 dark = sqrt(albedo * light * k + glow), lit = sqrt(Shoulder(full) + glow);
    vec3 shadowAt = (uLightViewProj * vec4(world + n * 0.03, 1.0)).xyz * 0.5 + 0.5;
#if SHADOWS
    vColour = vec4(dark, colour.a);
    vLit = lit;
#if GROUND_MASK
    vShadow = shadowAt.xy;
#else
    vShadow = shadowAt;
#endif
#else
    vColour = vec4(mix(dark, lit, texture(uShadowMap, shadowAt)), colour.a);
#endif
#else
    // Already encoded for the framebuffer: the pixel only multiplies by its (encoded) texel.
    vColour = vec4(sqrt(Shoulder(albedo * (light + sun)) + glow), colour.a);
#endif
}
)";

// Per pixel: the sun's shadow (one bilinear compare, or on the ground one fetch of the floor mask,
// bilinear but for the software renderer: soft 2x2 edges) and the texel. Textures hold the square
// roots of their values, as the framebuffer does, so a pixel is a multiplication.
constexpr const char* kFragmentLighting = R"(
#if GROUND_MASK
flat in vec4 vColour;
#else
in vec4 vColour;
#endif
#if SHADOWS
#if GROUND_MASK
flat in vec3 vLit;
#else
in vec3 vLit;
#endif
#if GROUND_MASK
uniform sampler2D uShadowMask;
in vec2 vShadow;
float Sunlit() { return texture(uShadowMask, vShadow).r; }
#else
uniform sampler2DShadow uShadowMap;
in vec3 vShadow;
float Sunlit() { return texture(uShadowMap, vShadow); }
#endif
#endif

// The framebuffer colour of a pixel whose encoded texel is texel (white for untextured boxes).
vec3 Shade(vec3 texel) {
#if SHADOWS
    return texel * mix(vColour.rgb, vLit, Sunlit());
#else
    return texel * vColour.rgb;
#endif
}
)";

}  // namespace

std::string BoxVertex(const Variant& v) {
    return Header(v) + kInputs + kLocalLights + kVertexLighting + R"(
#if TEXTURED
out vec2 vTex;  // texture coordinates, repeating once per unit of every face
flat out int vLayer;
#endif
void main() {
    mat4 model = InstanceMatrix();
    vec4 world = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
#if TEXTURED
    vec3 size = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
    vec3 p = (aPos + 0.5) * size;
    vec3 an = abs(aNormal);
    vTex = an.x > 0.5 ? p.zy : (an.y > 0.5 ? p.xz : p.xy);
    vLayer = int(iParams.y * 255.0 + 0.5);
#endif
    FaceLight(world.xyz, n, aPos.y + 0.5, iColour, iParams.x, iParams.w > 0.5);
    gl_Position = uViewProj * world;
}
)";
}

std::string BoxFragment(const Variant& v) {
    return Header(v) + kFragmentLighting + R"(
out vec4 fragColour;
#if TEXTURED
uniform sampler2DArray uTextures;
in vec2 vTex;
flat in int vLayer;
void main() {
    // Layer 0 is plain white: every box of a textured group samples, so no pixel waits on a
    // branch.
    ivec3 texel = ivec3(ivec2(fract(vTex) * 32.0), vLayer);
    vec3 tex = texelFetch(uTextures, texel, 0).rgb;
    fragColour = vec4(Shade(tex), vColour.a);
}
#else
void main() { fragColour = vec4(Shade(vec3(1.0)), vColour.a); }
#endif
)";
}

std::string DecalVertex(const Variant& v) {
    return Header(v) + kInputs + kLocalLights + kVertexLighting + R"(
out vec2 vLocal;
flat out float vRound;
flat out float vSeed;
void main() {
    mat4 model = InstanceMatrix();
    vec4 world = model * vec4(aPos, 1.0);
    vLocal = aPos.xz * 2.0;
    vRound = iParams.z;
    vSeed = dot(iRow0, vec4(1.7, 3.1, 0.7, 0.13));
    FaceLight(world.xyz, vec3(0.0, 1.0, 0.0), 1.0, iColour, iParams.x, false);
    gl_Position = uViewProj * world;
}
)";
}

std::string DecalFragment(const Variant& v) {
    return Header(v) + kFragmentLighting + R"(
in vec2 vLocal;
flat in float vRound;
flat in float vSeed;
out vec4 fragColour;
void main() {
    bool puff = vRound > 0.25 && vRound < 0.75;
    float r = vRound > 0.25 ? length(vLocal) : max(abs(vLocal.x), abs(vLocal.y));
    float alpha;
    if (puff) {
        // Smoke: densest in the middle, thinning smoothly to nothing at the rim.
        float f = clamp(1.0 - r, 0.0, 1.0);
        alpha = vColour.a * f * f * (3.0 - 2.0 * f);
    } else {
        // A ragged edge of a few unrelated waves, so pools look spilt, not stamped (one wave
        // alone draws a star).
        float a = atan(vLocal.y, vLocal.x);
        float wobble = 0.05 * sin(a * 3.0 + vSeed) + 0.035 * sin(a * 7.0 + vSeed * 2.3) +
                       0.02 * sin(a * 11.0 + vSeed * 4.1);
        float edge = 0.84 + wobble * vRound;
        alpha = vColour.a * (1.0 - smoothstep(edge - 0.16, edge, r));
        // A pool is darker and thicker in the middle.
        alpha *= mix(1.0, 0.8, vRound * smoothstep(0.0, edge, r));
    }
    if (alpha <= 0.002) discard;
    fragColour = vec4(Shade(vec3(1.0)), alpha);
}
)";
}

// A light pool on the floor, for one spot or one point light: its values are plain uniforms
// and what is the same over the pool is worked out once, since every instruction here runs for
// every pixel of the pool. Distances are in units of the light's range.
std::string PoolVertex(bool spot) {
    return fmt::format("#version 330 core\n#define SPOT {}\n", spot ? 1 : 0) + R"(
layout(location = 0) in vec2 aFloor;  // x, z on the floor
uniform mat4 uViewProj;
uniform float uGroundY;
uniform vec3 uLightPos;
uniform float uInvRange;
out vec2 vOffset;  // from the light's foot, over its range
#if SPOT
uniform vec3 uConeAxis;  // the spot's direction over (range x (cos inner - cos outer))
out float vAlong;        // how far along the axis, over the same
#endif
void main() {
    vec3 world = vec3(aFloor.x, uGroundY, aFloor.y);
    vOffset = (aFloor - uLightPos.xz) * uInvRange;
#if SPOT
    vAlong = dot(world - uLightPos, uConeAxis);
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";
}

// The framebuffer holds sqrt(albedo x light); blended as dst x (1 + src), a pool turns that into
// sqrt(albedo x (light + pool)) for a floor lit by the light the floor has without local lights.
// With d the distance over the range and h the height over the range, the pool's light is
//   spot   gain x (h / d) x f^2 x cone^2, cone = clamp(along / d - cos outer / (inner - outer))
//   point  gain x (0.8 h / d + 0.2) x f^2
// where f = 1 - d^2 and gain = the light's colour over the floor's light.
std::string PoolFragment(bool spot) {
    return fmt::format("#version 330 core\n#define SPOT {}\n", spot ? 1 : 0) + R"(
uniform float uHeight2;  // h^2
uniform float uSlope;    // spot: h; point: 4 h
uniform vec3 uGain;      // spot: gain; point: 0.2 gain
#if SPOT
uniform float uConeStart;  // cos outer / (cos inner - cos outer)
in float vAlong;
#endif
in vec2 vOffset;
out vec4 fragColour;
void main() {
    float d2 = dot(vOffset, vOffset) + uHeight2;
    float inv = inversesqrt(d2);
    float f = max(1.0 - d2, 0.0);
#if SPOT
    float cone = clamp(vAlong * inv - uConeStart, 0.0, 1.0);
    float s = uSlope * inv * f * f * cone * cone;
#else
    float s = (uSlope * inv + 1.0) * f * f;
#endif
    fragColour = vec4(sqrt(1.0 + uGain * s) - 1.0, 1.0);
}
)";
}

std::string ShadowVertex() {
    return std::string("#version 330 core\n") + kInputs + R"(
void main() { gl_Position = uViewProj * (InstanceMatrix() * vec4(aPos, 1.0)); }
)";
}

// Depth, and the floor mask: no caster lies at floor level, so whatever is drawn shadows the
// floor.
std::string ShadowFragment() {
    return "#version 330 core\nout vec4 fragMask;\nvoid main() { fragMask = vec4(0.0); }\n";
}

}  // namespace quarrow::shaders
