#include "platform/render/LightPools.h"

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

constexpr float kPi = 3.14159265f;
// Sides of the polygon round a range's circle: 2% more floor than the circle (the square round
// it is 27% more), and few enough triangles that their shared edges cost little.
constexpr int kCircleSides = 12;
// Planes that touch a spot's cone along its edge: the cone lies behind each, so together they
// bound the floor it meets from outside, with little to spare.
constexpr int kConePlanes = 16;

// The pool's light over gain x colour below which it changes no pixel of an 8-bit framebuffer
// (dst x (1 + src) with src = sqrt(1 + light) - 1 under half a step, for any dst).
constexpr float kInvisible = (1.0f + 0.5f / 255.0f) * (1.0f + 0.5f / 255.0f) - 1.0f;

// The floor distance from below the light beyond which the pool brightens nothing visibly, at
// most its range's: the pool's light with the cone at full falls with the distance.
float VisibleReach(const LocalLight& l, bool spot, float gain) {
    const float h = l.position.y, reach = std::sqrt(l.range * l.range - h * h);
    auto visible = [&](float r) {
        LocalLight axis = l;  // looking straight at the point: the cone at full
        axis.direction = glm::normalize(glm::vec3(r, -h, 0.0f));
        axis.position = {0.0f, h, 0.0f};
        return gain * PoolLight(axis, spot, {r, 0.0f}) >= kInvisible;
    };
    if (!visible(0.0f)) return 0.0f;
    float lo = 0.0f, hi = reach;
    for (int i = 0; i < 24; ++i) (visible(0.5f * (lo + hi)) ? lo : hi) = 0.5f * (lo + hi);
    return hi;
}

// The polygon whose sides touch the circle.
std::vector<glm::vec2> AroundCircle(glm::vec2 centre, float radius) {
    std::vector<glm::vec2> corners;
    const float corner = radius / std::cos(kPi / float(kCircleSides));
    for (int k = 0; k < kCircleSides; ++k) {
        const float a = 2.0f * kPi * (float(k) + 0.5f) / float(kCircleSides);
        corners.push_back(centre + corner * glm::vec2(std::cos(a), std::sin(a)));
    }
    return corners;
}

// Keeps the part of a convex polygon where dot(normal, p) + offset <= 0.
void Clip(std::vector<glm::vec2>& polygon, glm::vec2 normal, float offset) {
    std::vector<glm::vec2> kept;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 p = polygon[i], q = polygon[(i + 1) % n];
        const float dp = glm::dot(normal, p) + offset, dq = glm::dot(normal, q) + offset;
        if (dp <= 0.0f) kept.push_back(p);
        if ((dp <= 0.0f) != (dq <= 0.0f)) kept.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    polygon = std::move(kept);
}

}  // namespace

float PoolLight(const LocalLight& l, bool spot, glm::vec2 floor) {
    const glm::vec3 to = glm::vec3(floor.x, 0.0f, floor.y) - l.position;
    const float d = std::max(glm::length(to), 1e-3f);
    const float f = std::max(1.0f - d * d / (l.range * l.range), 0.0f), up = -to.y / d;
    if (!spot) return std::max(0.8f * up + 0.2f, 0.0f) * f * f;
    const float cone = std::clamp(
        (glm::dot(to, l.direction) / d - l.cosOuter) / std::max(l.cosInner - l.cosOuter, 1e-3f),
        0.0f, 1.0f);
    return std::max(up, 0.0f) * f * f * cone * cone;
}

std::vector<glm::vec2> PoolOutline(const LocalLight& l, bool spot, float gain) {
    const float h = l.position.y;  // above the floor
    if (h <= 0.0f || h >= l.range) return {};
    const float reach = VisibleReach(l, spot, gain);
    if (reach <= 0.0f) return {};
    const glm::vec2 at{l.position.x, l.position.z};
    std::vector<glm::vec2> pool = AroundCircle(at, reach);
    // A cone wider than a half space is not convex; it gets the whole circle.
    if (!spot || l.cosOuter <= 0.0f) return pool;

    // The plane touching the cone along its edge ray at angle a round the axis has the normal
    // w(a) cos(outer) - axis sin(outer), w pointing out from the axis; the cone is behind it.
    const glm::vec3 d = glm::normalize(l.direction);
    const glm::vec3 side = std::abs(d.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(d, side)), v = glm::cross(d, u);
    const float cosO = std::min(l.cosOuter, 1.0f), sinO = std::sqrt(1.0f - cosO * cosO);
    for (int k = 0; k < kConePlanes && !pool.empty(); ++k) {
        const float a = 2.0f * kPi * float(k) / float(kConePlanes);
        const glm::vec3 n = (u * std::cos(a) + v * std::sin(a)) * cosO - d * sinO;
        // On the floor, with p - position = (x - px, -h, z - pz).
        const glm::vec2 flat{n.x, n.z};
        Clip(pool, flat, -glm::dot(flat, at) - n.y * h);
    }
    if (pool.size() < 3) pool.clear();
    return pool;
}

std::vector<glm::vec2> PoolTriangles(const std::vector<glm::vec2>& outline) {
    // cost[i][j]: the shortest cuts of the polygon of corners i..j (closed by the side j-i),
    // and through[i][j] the corner its triangle on that side has.
    const int n = int(outline.size());
    std::vector<glm::vec2> triangles;
    if (n < 3) return triangles;
    std::vector<float> cost(std::size_t(n * n), 0.0f);
    std::vector<int> through(std::size_t(n * n), 0);
    auto at = [n](int i, int j) { return std::size_t(i * n + j); };
    auto cut = [&](int i, int j) {
        return j - i > 1 ? glm::distance(outline[std::size_t(i)], outline[std::size_t(j)]) : 0.0f;
    };
    for (int span = 2; span < n; ++span)
        for (int i = 0; i + span < n; ++i) {
            const int j = i + span;
            float best = 1e30f;
            for (int k = i + 1; k < j; ++k) {
                const float c = cost[at(i, k)] + cost[at(k, j)] + cut(i, k) + cut(k, j);
                if (c < best) best = c, through[at(i, j)] = k;
            }
            cost[at(i, j)] = best;
        }
    std::vector<std::pair<int, int>> open{{0, n - 1}};
    while (!open.empty()) {
        const auto [i, j] = open.back();
        open.pop_back();
        const int k = through[at(i, j)];
        for (int c : {i, k, j}) triangles.push_back(outline[std::size_t(c)]);
        if (k - i > 1) open.push_back({i, k});
        if (j - k > 1) open.push_back({k, j});
    }
    return triangles;
}

PoolMesh::PoolMesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
}

PoolMesh::~PoolMesh() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

void PoolMesh::Draw(const std::vector<glm::vec2>& triangles) {
    if (triangles.size() < 3) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(glm::vec2)),
                 triangles.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(triangles.size()));
    glBindVertexArray(0);
}

}  // namespace quarrow
