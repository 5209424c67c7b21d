/*
 * Checks that the occlusion buffer leaves a box out only when boxes added earlier hide it
 * entirely. Each buffer is started with a view, an eye and a screen size, then takes boxes one at
 * a time; Add both answers whether the box may show and lets it hide later ones, so the order of
 * calls decides the results. Hand-placed cases cover single rules, and random crowds are compared
 * with exact rays cast from the same eye. Drawing too much is allowed there within a limit, but
 * leaving out a visible box is not.
 */
#include "platform/render/OcclusionBuffer.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/model/Camera.h"

namespace quarrow {
namespace {

// The game's view on a small screen, or zoomed in (fieldOfView 12): its boxes then as many
// pixels across as in the game.
constexpr glm::ivec2 kScreen{128, 72};
// The view matrix and Begin must both get this eye, and the reference rays start from it too.
const glm::vec3 kEye{0, 18, -11};
glm::mat4 ViewProj(float fieldOfView) {
    return ProjectionMatrix(Projection::Perspective, fieldOfView, 10.0f, 16.0f / 9.0f, 0.3f,
                            300.0f) *
           ViewMatrix(kEye, LookDown(58));
}

// Read from the right: scale, tilt about the box's own X, turn about the vertical, then move. Both
// angles are in radians.
glm::mat4 BoxMatrix(glm::vec3 size, glm::vec3 at, float turn = 0.0f, float tilt = 0.0f) {
    return glm::translate(glm::mat4(1.0f), at) *
           glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0, 1, 0)) *
           glm::rotate(glm::mat4(1.0f), tilt, glm::vec3(1, 0, 0)) *
           glm::scale(glm::mat4(1.0f), size);
}

GpuInstance Box(const glm::mat4& m) {
    return PackInstance(m, glm::vec4(1.0f), 0.0f, 0);
}

// Whether each box in turn is drawn (Add says it may show), from a fresh buffer.
std::vector<bool> Drawn(const std::vector<glm::mat4>& boxes, float fieldOfView = 45.0f) {
    // A buffer remembers what was added, so each list starts with a new one and cases cannot hide
    // each other's boxes.
    OcclusionBuffer buffer;
    buffer.Begin(ViewProj(fieldOfView), kEye, kScreen);
    std::vector<bool> drawn;
    for (const glm::mat4& m : boxes) drawn.push_back(buffer.Add(Box(m)));
    return drawn;
}

TEST(OcclusionBuffer, ABoxIsLeftOutOnlyWhenWhatCameBeforeHidesAllOfIt) {
    // The wall spans y 0 to 4. The sight line from the eye to the top far edge of the box behind
    // it, at y 1 and z -0.5, crosses z -2 at y 3.4, so the box is covered. For the 9-high box
    // below, the same line crosses at about y 11, above the wall.
    const glm::mat4 wall = BoxMatrix({6, 4, 0.5f}, {0, 2, -2});  // between the eye and z > -2
    const glm::mat4 behind = BoxMatrix({1, 1, 1}, {0, 0.5f, -1});
    struct Case {
        const char* what;
        std::vector<glm::mat4> boxes;
        std::vector<bool> drawn;
    } cases[] = {
        {"behind the wall", {wall, behind}, {true, false}},
        {"the wall came after it", {behind, wall}, {true, true}},
        {"beside the wall", {wall, BoxMatrix({1, 1, 1}, {6, 0.5f, 0})}, {true, true}},
        {"taller than the wall hides", {wall, BoxMatrix({1, 9, 1}, {0, 4.5f, 0})}, {true, true}},
        {"in front of the wall", {wall, BoxMatrix({1, 1, 1}, {0, 0.5f, -5})}, {true, true}},
        {"a plate hides nothing", {BoxMatrix({6, 4, 0.04f}, {0, 2, -2}), behind}, {true, true}},
        {"reaching behind the eye", {BoxMatrix({40, 40, 40}, {0, 0, -11}), behind}, {true, true}},
        {"cut by the near plane",
         {BoxMatrix({6, 4, 2}, kEye + glm::vec3(0, -0.5f, 0.5f)), behind},
         {true, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(Drawn(c.boxes), c.drawn) << c.what;

    // In an orthographic view the sight lines are parallel and do not meet at an eye, so even the
    // box behind the wall has to be drawn.
    OcclusionBuffer orthographic;  // as the pictures of models are taken
    orthographic.Begin(
        ProjectionMatrix(Projection::Orthographic, 45.0f, 10.0f, 16.0f / 9.0f, 0.3f, 300.0f) *
            ViewMatrix(kEye, LookDown(58)),
        kEye, kScreen);
    EXPECT_TRUE(orthographic.Add(Box(wall)));
    EXPECT_TRUE(orthographic.Add(Box(behind))) << "no eye to reason from";
}

TEST(OcclusionBuffer, BoxesThatAreNotNumbersAreDrawnAndHideNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    glm::mat4 bad = BoxMatrix({6, 4, 0.5f}, {0, 2, -2});
    // The translation alone is spoiled here. Comparisons with NaN are false, so a bounds test can
    // let such a box through as if it were in range.
    bad[3].x = nan;
    EXPECT_EQ(Drawn({bad, BoxMatrix({1, 1, 1}, {0, 0.5f, 0})}), (std::vector<bool>{true, true}));
    EXPECT_EQ(Drawn({glm::mat4(nan)}), (std::vector<bool>{true}));
}

// Where the ray from the eye through a pixel's centre meets a box (given by its inverse): its
// distance along the ray, or infinity.
float Hit(const glm::mat4& inverse, glm::vec3 from, glm::vec3 dir) {
    // The ray is moved into the box's space, where the box spans -0.5 to 0.5 on each axis. The
    // direction is not normalised there, so distances stay in units of the world ray and can be
    // compared between boxes.
    const glm::vec3 o(inverse * glm::vec4(from, 1.0f)), d(inverse * glm::vec4(dir, 0.0f));
    // Starting at 0 rules out hits behind the eye: such a box gets a negative leave and counts as
    // missed.
    float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to a pair of faces would divide by zero; it either runs between them and
        // is not limited by this axis, or misses the box.
        if (std::abs(d[a]) < 1e-12f) {
            if (std::abs(o[a]) > 0.5f) return std::numeric_limits<float>::infinity();
            continue;
        }
        // The ray is between these two faces from t0 to t1. With o = -2 and d = 1 that is 1.5 to
        // 2.5; a negative d gives them in reverse, hence the swap.
        float t0 = (-0.5f - o[a]) / d[a], t1 = (0.5f - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave ? enter : std::numeric_limits<float>::infinity();
}

TEST(OcclusionBuffer, NoBoxLeftOutShowsAtAnyPixelOfCrowdsSeenFromAbove) {
    // Crowds of boxes the size of characters' parts, turned and tilted, some of them plates,
    // added near first as the renderer does; then, pixel by pixel, a ray from the eye: no box
    // left out may be the first it meets.
    constexpr float kZoomed = 12.0f;
    const glm::mat4 inverseViewProj = glm::inverse(ViewProj(kZoomed));
    // The fixed seed makes every run build the same crowds, so a reported scene and box can be
    // found again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int left = 0, total = 0;
    for (int scene = 0; scene < 20; ++scene) {
        std::vector<glm::mat4> boxes;
        const float spread = 1.0f + 2.0f * unit(random);
        for (int i = 0; i < 60; ++i) {
            const bool plate = unit(random) < 0.15f;
            const glm::vec3 size(0.1f + 0.6f * unit(random), 0.1f + 0.8f * unit(random),
                                 plate ? 0.03f : 0.1f + 0.5f * unit(random));
            const glm::vec3 at((unit(random) - 0.5f) * spread, 0.2f + 1.6f * unit(random),
                               (unit(random) - 0.5f) * spread);
            const float tilt = unit(random) < 0.3f ? -1.4f * unit(random) : 0.0f;
            boxes.push_back(BoxMatrix(size, at, 6.3f * unit(random), tilt));
        }
        // Order matters because a box can be hidden only by those added before it; distance is
        // taken to the centres.
        std::sort(boxes.begin(), boxes.end(), [](const glm::mat4& a, const glm::mat4& b) {
            return glm::distance(glm::vec3(a[3]), kEye) < glm::distance(glm::vec3(b[3]), kEye);
        });
        const std::vector<bool> drawn = Drawn(boxes, kZoomed);
        std::vector<glm::mat4> inverses;
        for (const glm::mat4& m : boxes) inverses.push_back(glm::inverse(m));
        left += int(std::count(drawn.begin(), drawn.end(), false));
        total += int(boxes.size());
        for (int y = 0; y < kScreen.y; ++y)
            for (int x = 0; x < kScreen.x; ++x) {
                // Adding a half aims at the pixel's centre: on the 128-wide screen, x = 0 gives
                // 0.5 / 128 * 2 - 1 = -0.996.
                const glm::vec2 ndc = (glm::vec2(x, y) + 0.5f) / glm::vec2(kScreen) * 2.0f - 1.0f;
                const glm::vec4 far = inverseViewProj * glm::vec4(ndc, 1.0f, 1.0f);
                // The direction reaches to the unprojected point and is left unnormalised, which
                // is fine because all boxes at this pixel share it.
                const glm::vec3 dir = glm::vec3(far) / far.w - kEye;
                float nearestDrawn = std::numeric_limits<float>::infinity();
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    if (drawn[i])
                        nearestDrawn = std::min(nearestDrawn, Hit(inverses[i], kEye, dir));
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    if (drawn[i]) continue;
                    // A box the ray misses is at infinity and passes, even when no drawn box is
                    // hit either. Equal distances pass too, since a tie does not put the box in
                    // front.
                    ASSERT_GE(Hit(inverses[i], kEye, dir), nearestDrawn)
                        << "scene " << scene << ", box " << i << " shows at pixel " << x << ", "
                        << y;
                }
            }
    }
    // Without this, a buffer that draws everything would pass. Of 20 * 60 = 1200 boxes, more than
    // 120 must be left out.
    EXPECT_GT(left, total / 10) << "crowds hide a good part of themselves";
}

}  // namespace
}  // namespace quarrow
