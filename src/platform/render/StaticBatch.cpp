/*
 * Sorts still boxes into those that can merge and those that can't, and returns both as
 * culling-ready boxes. Axis-aligned boxes whose colour[3] is 255 become lo/hi extents with their
 * look packed into one sortable key; the rest go straight to the result. MergeAlong then joins
 * neighbours in place, one axis at a time, and each survivor is rebuilt as an instance, its look
 * found again by that key. Input order is not kept.
 */
#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <tuple>

namespace quarrow {
namespace {

constexpr float kEps = 1e-3f;

struct Aabb {
    glm::vec3 lo, hi;
    std::uint64_t material;  // colour, params and casting, packed
    bool casts;
};

// Accepts only positive scale on the diagonal, so a turned, mirrored or flat box is refused; lo
// and hi are written only on success.
bool AxisAligned(const GpuInstance& g, Aabb& out) {
    const float* r = g.rows;
    const float offDiagonal[6] = {r[1], r[2], r[4], r[6], r[8], r[9]};
    for (float v : offDiagonal)
        if (std::abs(v) > 1e-5f) return false;
    const glm::vec3 size{r[0], r[5], r[10]};
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) return false;
    const glm::vec3 centre{r[3], r[7], r[11]};
    out.lo = centre - size * 0.5f;
    out.hi = centre + size * 0.5f;
    return true;
}

bool Near(float a, float b) {
    return std::abs(a - b) < kEps;
}

// Merges, along axis, boxes that touch and match in the other two axes.
void MergeAlong(std::vector<Aabb>& boxes, int axis, float maxLength) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // Brings boxes that can join next to each other, ascending along axis, so the loop compares
    // each one only with the last output box.
    std::sort(boxes.begin(), boxes.end(), [&](const Aabb& a, const Aabb& b) {
        return std::tie(a.material, a.lo[u], a.hi[u], a.lo[v], a.hi[v], a.lo[axis]) <
               std::tie(b.material, b.lo[u], b.hi[u], b.lo[v], b.hi[v], b.lo[axis]);
    });
    std::vector<Aabb> out;
    out.reserve(boxes.size());
    for (const Aabb& b : boxes) {
        if (!out.empty()) {
            Aabb& last = out.back();
            const bool sameSlab = last.material == b.material && Near(last.lo[u], b.lo[u]) &&
                                  Near(last.hi[u], b.hi[u]) && Near(last.lo[v], b.lo[v]) &&
                                  Near(last.hi[v], b.hi[v]);
            // With maxLength 6, eight unit cells from 0 to 8 become 0..6 and 6..8, because the
            // seventh would make the first box 7 long.
            if (sameSlab && Near(last.hi[axis], b.lo[axis]) &&
                b.hi[axis] - last.lo[axis] <= maxLength + kEps) {
                last.hi[axis] = b.hi[axis];
                continue;
            }
        }
        out.push_back(b);
    }
    boxes.swap(out);
}

}  // namespace

std::vector<MergedBox> MergeStillBoxes(const std::vector<StillBox>& in, float maxLength) {
    std::vector<MergedBox> result;
    std::vector<Aabb> aligned;
    // The material of each packed colour and parameters, to rebuild the merged instances.
    std::vector<std::pair<std::uint64_t, GpuInstance>> materials;
    for (const StillBox& s : in) {
        Aabb a;
        std::uint32_t colour, params;
        std::memcpy(&colour, s.box.colour, 4);
        std::memcpy(&params, s.box.params, 4);
        params &= 0x00FFFFFFu;  // the "small" flag is worked out again for the merged size
        a.material =
            (std::uint64_t(colour) << 32) | (std::uint64_t(params) << 1) | (s.casts ? 1u : 0u);
        a.casts = s.casts;
        if (s.box.colour[3] == 255 && AxisAligned(s.box, a)) {
            aligned.push_back(a);
            materials.emplace_back(a.material, s.box);
        } else {
            const glm::vec3 c = InstancePosition(s.box);
            const float* r = s.box.rows;
            // Half the sum of the column lengths is never below the half diagonal, even for a
            // sheared box: sides 2, 1, 2 give 2.5 against 1.5.
            const float reach = 0.5f * (glm::length(glm::vec3(r[0], r[4], r[8])) +
                                        glm::length(glm::vec3(r[1], r[5], r[9])) +
                                        glm::length(glm::vec3(r[2], r[6], r[10])));
            result.push_back({s.box, c, reach, s.casts});
        }
    }
    // Stacks first (walls built of cubes), then rows along X, then along Z.
    MergeAlong(aligned, 1, 1e9f);
    // A wall four cubes long and three high is 4 columns by now, and this pass makes them 1 box.
    MergeAlong(aligned, 0, maxLength);
    MergeAlong(aligned, 2, maxLength);

    std::sort(materials.begin(), materials.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const Aabb& a : aligned) {
        // Finds an entry every time, since each aligned box added its key above.
        auto it = std::lower_bound(materials.begin(), materials.end(), a.material,
                                   [](const auto& m, std::uint64_t key) { return m.first < key; });
        const GpuInstance& source = it->second;
        const glm::vec3 size = a.hi - a.lo, centre = (a.lo + a.hi) * 0.5f;
        glm::mat4 m(1.0f);
        m[0][0] = size.x;
        m[1][1] = size.y;
        m[2][2] = size.z;
        m[3] = glm::vec4(centre, 1.0f);
        GpuInstance g = PackInstance(m, glm::vec4(0.0f), 0.0f, 0);
        std::memcpy(g.colour, source.colour, 4);
        // Saved first because the next copy overwrites all four parameter bytes.
        const std::uint8_t small = g.params[3];
        std::memcpy(g.params, source.params, 4);
        g.params[3] = small;
        result.push_back({g, centre, 0.5f * glm::length(size), a.casts});
    }
    return result;
}

}  // namespace quarrow
