#include "platform/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarrow {
namespace {

constexpr float kNearW = 1e-3f;
// Depths an occluder must be nearer by: well above the float and 24-bit depth buffer steps.
constexpr float kDepthMargin = 1e-5f;
// Pixels the software renderer may move a corner by, snapping it to its subpixel grid.
constexpr float kSnap = 0.05f;
constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr float kCellF = float(OcclusionBuffer::kCell);

// std::floor and std::ceil are calls on the baseline x86-64; these are not. For the screen's
// range of values (and infinities clamped by the caller's bounds) they agree with them.
int Floor(float v) {
    v = std::clamp(v, -1e8f, 1e8f);
    const int i = int(v);
    return i - (v < float(i) ? 1 : 0);
}
int Ceil(float v) {
    v = std::clamp(v, -1e8f, 1e8f);
    const int i = int(v);
    return i + (v > float(i) ? 1 : 0);
}

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of n points (monotone chain) into hull (room for 2n); returns its size.
int Hull(glm::vec2* p, int n, glm::vec2* hull) {
    std::sort(p, p + n,
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    return k - 1;
}

}  // namespace

// The hull of a box's eight corners: at most eight, and as many edges.
OcclusionBuffer::Outline::Outline(const glm::vec2* p, int count) : corners(p), n(count) {
    glm::vec2 middle(0.0f);
    top = kNone;
    bottom = -kNone;
    for (int i = 0; i < n; ++i) {
        middle += p[i] / float(n);
        top = std::min(top, p[i].y);
        bottom = std::max(bottom, p[i].y);
    }
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % n];
        // A level edge bounds y alone, as top and bottom do.
        if (std::abs(b.y - a.y) < 1e-4f) continue;
        // Through a's x at y 0, and its slope: x = left + slope y.
        const float slope = (b.x - a.x) / (b.y - a.y);
        const float at0 = a.x - a.y * slope;
        if (middle.x > a.x + (middle.y - a.y) * slope) {
            left[lefts] = at0;
            leftSlope[lefts++] = slope;
        } else {
            right[rights] = at0;
            rightSlope[rights++] = slope;
        }
    }
}

float OcclusionBuffer::Outline::Lo(float y) const {
    float x = -kNone;
    for (int i = 0; i < lefts; ++i) x = std::max(x, left[i] + leftSlope[i] * y);
    return x;
}

float OcclusionBuffer::Outline::Hi(float y) const {
    float x = kNone;
    for (int i = 0; i < rights; ++i) x = std::min(x, right[i] + rightSlope[i] * y);
    return x;
}

void OcclusionBuffer::Begin(const glm::mat4& viewProj, glm::vec3 eye, glm::ivec2 viewport) {
    viewProj_ = viewProj;
    eye_ = eye;
    viewport_ = glm::vec2(glm::max(viewport, glm::ivec2(1)));
    size_ = (glm::max(viewport, glm::ivec2(1)) + kCell - 1) / kCell;
    depth_.assign(std::size_t(size_.x * size_.y), kNone);
    empty_ = true;
    // Which faces face the eye is worked out from a point: an orthographic view has none.
    perspective_ = glm::length(glm::vec3(viewProj[0][3], viewProj[1][3], viewProj[2][3])) > 1e-6f;
}

OcclusionBuffer::Box OcclusionBuffer::Project(const GpuInstance& g) const {
    const float* r = g.rows;
    Box b;
    b.centre = viewProj_ * glm::vec4(r[3], r[7], r[11], 1.0f);
    for (int a = 0; a < 3; ++a)
        b.half[a] = viewProj_ * glm::vec4(0.5f * r[a], 0.5f * r[4 + a], 0.5f * r[8 + a], 0.0f);
    return b;
}

bool OcclusionBuffer::ToScreen(const glm::vec4& clip, glm::vec3& out) const {
    if (!(clip.w > kNearW)) return false;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (!std::isfinite(ndc.x + ndc.y + ndc.z)) return false;
    out = {(ndc.x * 0.5f + 0.5f) * viewport_.x, (ndc.y * 0.5f + 0.5f) * viewport_.y, ndc.z};
    return true;
}

bool OcclusionBuffer::FaceCorners(const Box& b, int face, glm::vec3 out[4]) const {
    const int axis = face / 2;
    const glm::vec4 middle = b.centre + (face % 2 == 0 ? b.half[axis] : -b.half[axis]);
    const glm::vec4 u = b.half[(axis + 1) % 3], v = b.half[(axis + 2) % 3];
    // In order round the face.
    const glm::vec4 clip[4] = {middle + u + v, middle + u - v, middle - u - v, middle - u + v};
    for (int k = 0; k < 4; ++k)
        if (!ToScreen(clip[k], out[k])) return false;
    return true;
}

bool OcclusionBuffer::PlaneOf(const glm::vec3 quad[4], Plane& plane) {
    const glm::vec3 e1 = quad[1] - quad[0], e2 = quad[3] - quad[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::abs(det) < 1.0f) return false;  // under a pixel: seen edge on
    plane.a = (e1.z * e2.y - e2.z * e1.y) / det;
    plane.b = (e1.x * e2.z - e2.x * e1.z) / det;
    plane.c = quad[0].z - plane.a * quad[0].x - plane.b * quad[0].y;
    return true;
}

int OcclusionBuffer::FrontPlanes(const GpuInstance& g, const Box& b, Plane planes[3]) const {
    const float* r = g.rows;
    const glm::vec3 toEye = eye_ - glm::vec3(r[3], r[7], r[11]);
    int count = 0;
    for (int a = 0; a < 3; ++a) {
        const glm::vec3 axis(r[a], r[4 + a], r[8 + a]);
        const float length = glm::length(axis);
        const float d = glm::dot(toEye, axis) / length;
        if (std::abs(d) <= 0.5f * length) continue;  // both faces edge on or turned away
        glm::vec3 quad[4];
        if (!FaceCorners(b, 2 * a + (d > 0 ? 0 : 1), quad) || !PlaneOf(quad, planes[count]))
            return 0;  // a face seen edge on: the corners alone bound the box
        ++count;
    }
    return count;
}

bool OcclusionBuffer::Add(const GpuInstance& g) {
    if (!perspective_) return true;
    const float* r = g.rows;
    bool plate = false;
    for (int a = 0; a < 3; ++a)
        plate = plate || glm::length(glm::vec3(r[a], r[4 + a], r[8 + a])) <= kPlateThickness;
    const Box b = Project(g);
    glm::vec2 corners[8], hull[16];
    float nearest = kNone, farthest = -kNone;
    bool cut = false;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 clip = b.centre + (i & 1 ? b.half[0] : -b.half[0]) +
                               (i & 2 ? b.half[1] : -b.half[1]) + (i & 4 ? b.half[2] : -b.half[2]);
        glm::vec3 s;
        if (!ToScreen(clip, s)) return true;  // reaches behind the eye
        // A box the near or far plane cuts may cover less than its outline.
        cut = cut || s.z < -1.0f || s.z > 1.0f;
        corners[i] = glm::vec2(s);
        nearest = std::min(nearest, s.z);
        farthest = std::max(farthest, s.z);
    }
    const int n = Hull(corners, 8, hull);
    if (n < 3) return true;
    const Outline outline(hull, n);
    // Seen from outside, a box's surface lies on the farthest of its front faces' planes: over
    // a cell, no nearer than the farthest of their nearest there, and no farther than the
    // farthest of their farthest (of the rectangle of its pixels' centres, grown a little).
    Plane planes[3];
    const int count = FrontPlanes(g, b, planes);
    Line near[3], far[3];
    constexpr float kGrown = kCellF - 1.0f + 2.0f * kSnap;
    for (int k = 0; k < count; ++k) {
        const Plane& p = planes[k];
        near[k] = {p.c + 0.5f * (p.a + p.b) + std::min(0.0f, p.a * (kCellF - 1.0f)) +
                       std::min(0.0f, p.b * (kCellF - 1.0f)),
                   p.b * kCellF, p.a * kCellF};
        far[k] = {p.c + (0.5f - kSnap) * (p.a + p.b) + std::max(0.0f, p.a * kGrown) +
                      std::max(0.0f, p.b * kGrown),
                  p.b * kCellF, p.a * kCellF};
    }
    if (count == 0) far[0].at0 = farthest;
    if (!empty_ && Hidden(outline, near, nearest)) return false;
    if (!plate && !cut) Cover(outline, far, farthest);
    return true;
}

void OcclusionBuffer::Cover(const Outline& o, const Line far[3], float farthest) {
    const int firstRow = std::max(0, Floor(o.top / kCellF));
    const int lastRow = std::min(size_.y - 1, Floor(o.bottom / kCellF));
    for (int row = firstRow; row <= lastRow; ++row) {
        // A convex polygon holds the centres of a cell's pixels when it holds the corners of
        // the rectangle they span, grown a little.
        const float y0 = float(row) * kCellF + 0.5f - kSnap;
        const float y1 = y0 + (kCellF - 1.0f) + 2.0f * kSnap;
        if (y0 < o.top || y1 > o.bottom) continue;
        const float lo = std::max(o.Lo(y0), o.Lo(y1)), hi = std::min(o.Hi(y0), o.Hi(y1));
        if (!(lo <= hi)) continue;
        const int first = std::max(0, Ceil((lo - 0.5f + kSnap) / kCellF));
        const int last = std::min(size_.x - 1, Floor((hi - kCellF + 0.5f - kSnap) / kCellF));
        if (first > last) continue;
        empty_ = false;
        const float fr = float(row);
        const float f0 = far[0].at0 + fr * far[0].perRow, f1 = far[1].at0 + fr * far[1].perRow,
                    f2 = far[2].at0 + fr * far[2].perRow;
        float* cell = depth_.data() + std::size_t(row * size_.x);
        for (int x = first; x <= last; ++x) {
            const float fx = float(x);
            const float surface =
                std::max(std::max(f0 + far[0].perCell * fx, f1 + far[1].perCell * fx),
                         f2 + far[2].perCell * fx);
            cell[x] = std::min(cell[x], std::min(surface, farthest));
        }
    }
}

bool OcclusionBuffer::Hidden(const Outline& o, const Line near[3], float nearest) const {
    // Every cell with a pixel whose centre can lie in the outline (grown a little, for the
    // rasterizer's snapping), row by row: the outline between the row's first and last
    // pixels' centres.
    const int firstRow = std::max(0, Ceil((o.top - kCellF + 0.5f - kSnap) / kCellF));
    const int lastRow = std::min(size_.y - 1, Floor((o.bottom - 0.5f + kSnap) / kCellF));
    for (int y = firstRow; y <= lastRow; ++y) {
        const float from = std::max(o.top, float(y) * kCellF + 0.5f - kSnap);
        const float to = std::min(o.bottom, float(y) * kCellF + kCellF - 0.5f + kSnap);
        if (from > to) continue;
        float lo = std::min(o.Lo(from), o.Lo(to)), hi = std::max(o.Hi(from), o.Hi(to));
        for (int k = 0; k < o.n; ++k)
            if (o.corners[k].y >= from && o.corners[k].y <= to) {
                lo = std::min(lo, o.corners[k].x);
                hi = std::max(hi, o.corners[k].x);
            }
        const int first = std::max(0, Ceil((lo - kSnap - kCellF + 0.5f) / kCellF));
        const int last = std::min(size_.x - 1, Floor((hi + kSnap - 0.5f) / kCellF));
        const float fy = float(y);
        const float n0 = near[0].at0 + fy * near[0].perRow, n1 = near[1].at0 + fy * near[1].perRow,
                    n2 = near[2].at0 + fy * near[2].perRow;
        const float* row = depth_.data() + std::size_t(y * size_.x);
        int behind = 0;  // cells the box lies behind (an int, so the loop vectorises)
        for (int x = first; x <= last; ++x) {
            const float fx = float(x);
            const float surface =
                std::max(std::max(n0 + near[0].perCell * fx, n1 + near[1].perCell * fx),
                         std::max(n2 + near[2].perCell * fx, nearest));
            behind += row[x] < surface - kDepthMargin ? 1 : 0;
        }
        if (behind < last - first + 1) return false;
    }
    return true;
}

}  // namespace quarrow
