#pragma once
// What the solid boxes surely hide, worked out on the CPU so that the boxes behind them never
// reach the software renderer, which pays for every 4x4 block a face touches, hidden or not. In
// a crowd most of the characters' boxes lie behind the heads and shoulders of the ones in front.
//
// A coarse depth buffer of cells, kCell pixels square: each holds a depth that some box is
// nearer than at the centre of every pixel of the cell. A box is hidden when, in every cell
// where it can have a pixel, the cell's depth is nearer than the box can be there. Both are
// bounds, so a box that shows is never hidden.
#include <glm/glm.hpp>

#include <limits>
#include <vector>

#include "platform/render/InstancedMesh.h"

namespace quarrow {

class OcclusionBuffer {
public:
    static constexpr int kCell = 2;  // pixels

    // Starts over for a view: its clip transform, its eye and its viewport in pixels. Only a
    // perspective view hides anything.
    void Begin(const glm::mat4& viewProj, glm::vec3 eye, glm::ivec2 viewport);
    // Box g, unless the boxes added before hide it wherever it can be drawn: false then, and
    // it need not be drawn. Add them near first. Thin plates hide nothing: their edges may be
    // left undrawn (InstancedMesh::FacingFaces).
    bool Add(const GpuInstance& g);

private:
    // A box in clip space: its centre and half its three axes.
    struct Box {
        glm::vec4 centre, half[3];
    };
    // The depth over the screen across a face, z = a x + b y + c.
    struct Plane {
        float a = 0, b = 0, c = 0;
    };
    // A value along the cells of a row: at cell x of row r, at0 + r perRow + x perCell. The
    // default is below every other, so that it never wins a farthest-of.
    struct Line {
        float at0 = -std::numeric_limits<float>::infinity(), perRow = 0, perCell = 0;
    };
    // A convex polygon on screen as the lines that bound it: x at least each left one's, at
    // most each right one's, and y between top and bottom.
    struct Outline {
        Outline(const glm::vec2* corners, int n);
        float Lo(float y) const;  // the leftmost x at y, for top <= y <= bottom
        float Hi(float y) const;  // the rightmost
        const glm::vec2* corners;
        int n = 0, lefts = 0, rights = 0;
        float top = 0, bottom = 0;
        float left[8], leftSlope[8], right[8], rightSlope[8];  // x = at y 0 + slope y
    };

    // A clip-space point in pixels (x, y) and depth (z); false behind or at the eye, or not a
    // number.
    bool ToScreen(const glm::vec4& clip, glm::vec3& out) const;
    // The corners of a face, in order round it, on screen; false if one is behind the eye.
    bool FaceCorners(const Box& box, int face, glm::vec3 out[4]) const;
    // False when the face is seen edge on.
    static bool PlaneOf(const glm::vec3 quad[4], Plane& plane);
    Box Project(const GpuInstance& g) const;
    // The planes of box g's faces that face the eye (0 to 3); none if one is seen edge on.
    int FrontPlanes(const GpuInstance& g, const Box& box, Plane planes[3]) const;
    // Whether the cells hide the box within outline whose nearest depth over each cell's
    // pixels' centres is at least the farthest of near (three lines).
    bool Hidden(const Outline& outline, const Line near[3], float nearest) const;
    // Every cell whose pixels' centres the outline holds gets the nearer of its depth and the
    // farthest of far (three lines) there.
    void Cover(const Outline& outline, const Line far[3], float farthest);

    glm::mat4 viewProj_{1.0f};
    glm::vec3 eye_{0.0f};
    glm::vec2 viewport_{0.0f};
    glm::ivec2 size_{0};
    std::vector<float> depth_;
    bool empty_ = true;
    bool perspective_ = false;
};

}  // namespace quarrow
