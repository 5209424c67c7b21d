/*
 * Checks which faces of a packed box instance are picked for drawing from a given viewer position.
 * Each box is packed from a matrix and then asked for its facing faces. The answer depends on the
 * hidden-face mask kept with the instance and, when a focal length in pixels is given, on how thin
 * a plate looks from there.
 */
#include "platform/render/InstancedMesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

#include "platform/model/Camera.h"

namespace quarrow {
namespace {

// Faces of the unit cube in the order the mesh holds them.
enum Face { PosX, NegX, PosY, NegY, PosZ, NegZ };

// Three slots are enough because a viewer faces at most one of each opposite pair. The default
// focal length of 0 means no view is given, so plates keep their edges.
std::vector<int> Facing(const GpuInstance& g, glm::vec3 viewer, float focalPixels = 0.0f) {
    int faces[3];
    const int n = InstancedMesh::FacingFaces(g, viewer, false, focalPixels, faces);
    return {faces, faces + n};
}

GpuInstance Box(glm::vec3 size, glm::vec3 at = {0, 0, 0}) {
    return PackInstance(glm::translate(glm::mat4(1.0f), at) * glm::scale(glm::mat4(1.0f), size),
                        glm::vec4(1.0f), 0.0f, 0);
}

TEST(InstancedMesh, HiddenFacesAreLeftOutOfTheFacesThatFaceTheViewer) {
    GpuInstance g = Box({1, 1, 1});
    const glm::vec3 above{2, 10, -3};
    EXPECT_EQ(Facing(g, above), (std::vector<int>{PosX, PosY, NegZ}));
    // Bit n stands for face n of the enum. NegY would face the viewer below, so its bit is what
    // drops it there.
    HiddenFaceMask(g) = 1u << PosY | 1u << NegY;
    EXPECT_EQ(Facing(g, above), (std::vector<int>{PosX, NegZ}));
    EXPECT_EQ(Facing(g, {-2, -10, 3}), (std::vector<int>{NegX, PosZ}));
}

TEST(InstancedMesh, APlatesEdgesGoOnlyWhereTheyAreAPixelOrLess) {
    // The game's view: 45 degrees high, 720 pixels.
    const glm::mat4 viewProj =
        ProjectionMatrix(Projection::Perspective, 45.0f, 10.0f, 16.0f / 9.0f, 0.3f, 300.0f) *
        ViewMatrix({0, 18, -11}, LookDown(58));
    const float focal = FocalPixels(viewProj, 720);
    EXPECT_NEAR(focal, 360.0f / std::tan(glm::radians(22.5f)), 0.5f);
    EXPECT_EQ(
        FocalPixels(ProjectionMatrix(Projection::Orthographic, 45.0f, 10.0f, 1.0f, 0.3f, 300.0f),
                    720),
        0.0f);

    // The focal length is about 869 pixels, so the 0.03 edge covers 0.03 * 869 / 30 = 0.87 pixels
    // from the side and 13 from 2 units away. The 0.06 box covers 1.7 and keeps its edges.
    const GpuInstance eye = Box({0.1f, 0.08f, 0.03f});  // thin along Z
    const glm::vec3 side{30, 0, 0.5f}, near{2, 0, 0.5f};
    EXPECT_EQ(Facing(eye, side, focal), (std::vector<int>{PosZ})) << "0.9 pixels: only its face";
    EXPECT_EQ(Facing(eye, near, focal).size(), 3u) << "13 pixels wide up close";
    EXPECT_EQ(Facing(eye, side).size(), 3u) << "no view given";
    EXPECT_EQ(Facing(Box({0.03f, 0.03f, 0.5f}), side, focal).size(), 3u) << "a rod is no plate";
    EXPECT_EQ(Facing(Box({0.3f, 0.2f, 0.06f}), side, focal).size(), 3u) << "too thick";
}

}  // namespace
}  // namespace quarrow
