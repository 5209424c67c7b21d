#include "platform/render/GroundCover.h"

#include <cmath>

namespace quarrow {
namespace {

// Kept inside a slab's edge, so rounding never leaves a pixel at the edge of the view undrawn.
constexpr float kInset = 0.499f;

glm::mat4 InstanceMatrix(const GpuInstance& g) {
    return glm::transpose(glm::mat4(glm::vec4(g.rows[0], g.rows[1], g.rows[2], g.rows[3]),
                                    glm::vec4(g.rows[4], g.rows[5], g.rows[6], g.rows[7]),
                                    glm::vec4(g.rows[8], g.rows[9], g.rows[10], g.rows[11]),
                                    glm::vec4(0, 0, 0, 1)));
}

// Where the picture's corner (x, y in -1..1) sees the plane y = height, in front of the camera
// and within its far plane; false when it looks past it.
bool CornerOnPlane(const glm::mat4& inverse, float x, float y, float height, glm::vec3& at) {
    const glm::vec4 n = inverse * glm::vec4(x, y, -1, 1), f = inverse * glm::vec4(x, y, 1, 1);
    if (std::abs(n.w) < 1e-9f || std::abs(f.w) < 1e-9f) return false;
    const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
    const float dy = b.y - a.y;
    if (std::abs(dy) < 1e-9f) return false;
    const float t = (height - a.y) / dy;
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    at = a + (b - a) * t;
    return true;
}

}  // namespace

bool GroundCoversView(const std::vector<GpuInstance>& grounds, const glm::mat4& viewProj) {
    const glm::mat4 inverse = glm::inverse(viewProj);
    for (const GpuInstance& g : grounds) {
        const glm::mat4 world = InstanceMatrix(g);
        // Only level slabs: their top is the plane at the centre's height plus half their own.
        if (std::abs(world[1].x) > 1e-4f || std::abs(world[1].z) > 1e-4f || world[1].y <= 0.0f)
            continue;
        const float top = world[3].y + 0.5f * world[1].y;
        const glm::mat4 toLocal = glm::inverse(world);
        bool inside = true;
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f}) {
                glm::vec3 at;
                if (!inside || !CornerOnPlane(inverse, x, y, top, at)) {
                    inside = false;
                    continue;
                }
                const glm::vec3 local(toLocal * glm::vec4(at, 1.0f));
                inside = std::abs(local.x) <= kInset && std::abs(local.z) <= kInset;
            }
        if (inside) return true;
    }
    return false;
}

}  // namespace quarrow
