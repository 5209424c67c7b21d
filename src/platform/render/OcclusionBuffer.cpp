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

void OcclusionBuffer::Rows(const glm::vec2* p, int n, int firstRow, int lastRow) const {
    const std::size_t count = std::size_t(lastRow - firstRow + 1);
    std::fill_n(loA_.begin(), count, kNone);
    std::fill_n(loB_.begin(), count, kNone);
    std::fill_n(hiA_.begin(), count, -kNone);
    std::fill_n(hiB_.begin(), count, -kNone);
    // Each row's two lines, through the centres of its first and last pixels (a little
    // beyond, for the rasterizer's snapping): y = row kCell + offset.
    const float offsets[2] = {0.5f - kSnap, kCellF - 0.5f + kSnap};
    float* lo[2] = {loA_.data(), loB_.data()};
    float* hi[2] = {hiA_.data(), hiB_.data()};
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % n];
        if (a.y == b.y) continue;  // the edges on either side end at its corners
        const float dxdy = (b.x - a.x) / (b.y - a.y);
        const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        for (int line = 0; line < 2; ++line) {
            // The rows whose line crosses this edge.
            const int r0 = std::max(firstRow, Ceil((top - offsets[line]) / kCellF));
            const int r1 = std::min(lastRow, Floor((bottom - offsets[line]) / kCellF));
            float x = a.x + (float(r0) * kCellF + offsets[line] - a.y) * dxdy;
            const float step = dxdy * kCellF;
            for (int r = r0; r <= r1; ++r, x += step) {
                lo[line][r - firstRow] = std::min(lo[line][r - firstRow], x);
                hi[line][r - firstRow] = std::max(hi[line][r - firstRow], x);
            }
        }
    }
}

void OcclusionBuffer::Begin(const glm::mat4& viewProj, glm::vec3 eye, glm::ivec2 viewport) {
    viewProj_ = viewProj;
    eye_ = eye;
    viewport_ = glm::vec2(glm::max(viewport, glm::ivec2(1)));
    size_ = (glm::max(viewport, glm::ivec2(1)) + kCell - 1) / kCell;
    depth_.assign(std::size_t(size_.x * size_.y), kNone);
    for (auto* v : {&loA_, &hiA_, &loB_, &hiB_, &loV_, &hiV_}) v->resize(std::size_t(size_.y));
    empty_ = true;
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
    const float* r = g.rows;
    bool plate = false;
    for (int a = 0; a < 3; ++a)
        plate = plate || glm::length(glm::vec3(r[a], r[4 + a], r[8 + a])) <= kPlateThickness;
    const Box b = Project(g);
    glm::vec2 outline[8], hull[16];
    float nearest = kNone, farthest = -kNone;
    bool cut = false;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 clip = b.centre + (i & 1 ? b.half[0] : -b.half[0]) +
                               (i & 2 ? b.half[1] : -b.half[1]) + (i & 4 ? b.half[2] : -b.half[2]);
        glm::vec3 s;
        if (!ToScreen(clip, s)) return true;  // reaches behind the eye
        // A box the near or far plane cuts may cover less than its outline.
        cut = cut || s.z < -1.0f || s.z > 1.0f;
        outline[i] = glm::vec2(s);
        nearest = std::min(nearest, s.z);
        farthest = std::max(farthest, s.z);
    }
    const int n = Hull(outline, 8, hull);
    if (n < 3) return true;
    float top = kNone, bottom = -kNone;
    for (int i = 0; i < n; ++i) {
        top = std::min(top, hull[i].y);
        bottom = std::max(bottom, hull[i].y);
    }
    // The rows with a pixel whose centre can lie in the outline (grown a little, for the
    // rasterizer's snapping).
    const int firstRow = std::max(0, Ceil((top - kCellF + 0.5f - kSnap) / kCellF));
    const int lastRow = std::min(size_.y - 1, Floor((bottom - 0.5f + kSnap) / kCellF));
    if (firstRow > lastRow) return true;
    Rows(hull, n, firstRow, lastRow);
    // Seen from outside, a box's surface lies on the farthest of its front faces' planes.
    Plane planes[3];
    const int count = FrontPlanes(g, b, planes);
    if (!empty_ && Hidden(hull, n, firstRow, lastRow, planes, count, nearest)) return false;
    if (!plate && !cut) Cover(firstRow, lastRow, planes, count, farthest);
    return true;
}

void OcclusionBuffer::Cover(int firstRow, int lastRow, const Plane* planes, int count,
                            float farthest) {
    for (int row = firstRow; row <= lastRow; ++row) {
        // A convex polygon holds the centres of a cell's pixels when it holds the corners of
        // the rectangle they span, grown a little: where both of the row's lines are inside.
        const std::size_t i = std::size_t(row - firstRow);
        const float lo = std::max(loA_[i], loB_[i]), hi = std::min(hiA_[i], hiB_[i]);
        if (!(lo <= hi)) continue;
        const int first = std::max(0, Ceil((lo - 0.5f + kSnap) / kCellF));
        const int last = std::min(size_.x - 1, Floor((hi - kCellF + 0.5f - kSnap) / kCellF));
        if (first > last) continue;
        empty_ = false;
        // Each plane's farthest over a cell's rectangle, as a line along the row: at x, base +
        // slope x. Three always: unused ones never win, and with none the farthest corner does.
        const float y0 = float(row) * kCellF + 0.5f - kSnap;
        const float y1 = y0 + (kCellF - 1.0f) + 2.0f * kSnap;
        float base[3] = {farthest, -kNone, -kNone}, slope[3] = {0, 0, 0};
        for (int k = 0; k < count; ++k) {
            const Plane& q = planes[k];
            base[k] = q.c + std::max(q.b * y0, q.b * y1) + q.a * (0.5f - kSnap) +
                      std::max(0.0f, q.a * (kCellF - 1.0f + 2.0f * kSnap));
            slope[k] = q.a * kCellF;
        }
        float* cell = depth_.data() + std::size_t(row * size_.x);
        for (int x = first; x <= last; ++x) {
            const float fx = float(x);
            const float surface =
                std::max(std::max(base[0] + slope[0] * fx, base[1] + slope[1] * fx),
                         base[2] + slope[2] * fx);
            cell[x] = std::min(cell[x], std::min(surface, farthest));
        }
    }
}

bool OcclusionBuffer::Hidden(const glm::vec2* p, int n, int firstRow, int lastRow,
                             const Plane* planes, int count, float nearest) const {
    // The corners widen the rows they lie in.
    const std::size_t rows = std::size_t(lastRow - firstRow + 1);
    std::fill_n(loV_.begin(), rows, kNone);
    std::fill_n(hiV_.begin(), rows, -kNone);
    for (int k = 0; k < n; ++k) {
        const int r0 = std::max(firstRow, Ceil((p[k].y - kCellF + 0.5f - kSnap) / kCellF));
        const int r1 = std::min(lastRow, Floor((p[k].y - 0.5f + kSnap) / kCellF));
        for (int r = r0; r <= r1; ++r) {
            loV_[std::size_t(r - firstRow)] = std::min(loV_[std::size_t(r - firstRow)], p[k].x);
            hiV_[std::size_t(r - firstRow)] = std::max(hiV_[std::size_t(r - firstRow)], p[k].x);
        }
    }
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::size_t i = std::size_t(y - firstRow);
        const float lo = std::min({loA_[i], loB_[i], loV_[i]}) - kSnap;
        const float hi = std::max({hiA_[i], hiB_[i], hiV_[i]}) + kSnap;
        if (!(lo <= hi)) continue;
        const int first = std::max(0, Ceil((lo - kCellF + 0.5f) / kCellF));
        const int last = std::min(size_.x - 1, Floor((hi - 0.5f) / kCellF));
        // The box's nearest over a cell's pixel centres, as lines along the row: the nearest
        // of each front face's plane there, the farthest of those, and no nearer than nearest.
        const float cy0 = float(y) * kCellF + 0.5f, cy1 = cy0 + (kCellF - 1.0f);
        float base[3] = {nearest, -kNone, -kNone}, slope[3] = {0, 0, 0};
        for (int k = 0; k < count; ++k) {
            const Plane& q = planes[k];
            base[k] = q.c + std::min(q.b * cy0, q.b * cy1) + q.a * 0.5f +
                      std::min(0.0f, q.a * (kCellF - 1.0f));
            slope[k] = q.a * kCellF;
        }
        const float* row = depth_.data() + std::size_t(y * size_.x);
        bool shows = false;
        for (int x = first; x <= last; ++x) {
            const float fx = float(x);
            const float surface =
                std::max(std::max(base[0] + slope[0] * fx, base[1] + slope[1] * fx),
                         base[2] + slope[2] * fx);
            shows |= !(row[x] < std::max(surface, nearest) - kDepthMargin);
        }
        if (shows) return false;
    }
    return true;
}

}  // namespace quarrow
