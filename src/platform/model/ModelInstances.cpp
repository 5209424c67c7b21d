#include "platform/model/ModelInstances.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Engine.h"

namespace quarrow {
namespace {

glm::mat4 TRS(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

float MaxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

bool Opaque(const BoxInstance& b) {
    return b.colour.a >= 0.999f;
}

// Box i's corners and the points just outside its faces, in box j's unit-cube space.
struct Relative {
    glm::vec3 centre, half[3];
};

Relative InBoxOf(const glm::mat4& inverseJ, const glm::mat4& worldI) {
    const glm::mat4 m = inverseJ * worldI;
    return {glm::vec3(m[3]),
            {glm::vec3(m[0]) * 0.5f, glm::vec3(m[1]) * 0.5f, glm::vec3(m[2]) * 0.5f}};
}

bool Inside(glm::vec3 q, float slack) {
    return std::abs(q.x) <= 0.5f + slack && std::abs(q.y) <= 0.5f + slack &&
           std::abs(q.z) <= 0.5f + slack;
}

// Face (axis, sign) of box i lies in box j: its four corners are in j (on j's surface counts:
// faces pressed together are hidden), and just outside the face is j's inside, so a face that
// only lies flat on j's own surface, facing out the same way, stays.
bool FaceInside(const Relative& r, int axis, float sign) {
    const glm::vec3 centre = r.centre + sign * r.half[axis];
    if (!Inside(centre + sign * 0.02f * r.half[axis], -1e-5f)) return false;
    const glm::vec3& u = r.half[(axis + 1) % 3];
    const glm::vec3& v = r.half[(axis + 2) % 3];
    constexpr float kSlack = 1e-4f;
    return Inside(centre + u + v, kSlack) && Inside(centre + u - v, kSlack) &&
           Inside(centre - u + v, kSlack) && Inside(centre - u - v, kSlack);
}

// The box's world bounds (for a quick test before the exact one).
struct Bounds {
    glm::vec3 lo, hi;
};

Bounds BoundsOf(const glm::mat4& m) {
    const glm::vec3 reach =
        0.5f * (glm::abs(glm::vec3(m[0])) + glm::abs(glm::vec3(m[1])) + glm::abs(glm::vec3(m[2])));
    const glm::vec3 c(m[3]);
    return {c - reach, c + reach};
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return glm::all(glm::lessThanEqual(a.lo, b.hi)) && glm::all(glm::lessThanEqual(b.lo, a.hi));
}

// Adds to masks[i] the faces of box i inside box j (inverse: j's world inverse).
void HideInside(const BoxInstance& i, const glm::mat4& inverseJ, std::uint8_t& mask) {
    const Relative r = InBoxOf(inverseJ, i.world);
    for (int face = 0; face < 6; ++face)
        if (!(mask & (1u << face)) && FaceInside(r, face / 2, face % 2 == 0 ? 1.0f : -1.0f))
            mask = std::uint8_t(mask | (1u << face));
}

bool Invertible(const glm::mat4& m) {
    return std::abs(glm::determinant(glm::mat3(m))) >= 1e-12f;  // a flat box holds nothing
}

}  // namespace

void HiddenFaces(const std::vector<BoxInstance>& boxes, std::vector<std::uint8_t>& masks) {
    masks.assign(boxes.size(), 0);
    thread_local std::vector<Bounds> bounds;
    bounds.clear();
    for (const BoxInstance& b : boxes) bounds.push_back(BoundsOf(b.world));
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        if (!Opaque(boxes[j]) || !Invertible(boxes[j].world)) continue;
        bool inverted = false;
        glm::mat4 inverse;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (i == j || masks[i] == 0x3F || !Opaque(boxes[i]) || !Overlap(bounds[i], bounds[j]))
                continue;
            if (!inverted) {
                inverse = glm::affineInverse(boxes[j].world);
                inverted = true;
            }
            HideInside(boxes[i], inverse, masks[i]);
        }
    }
}

HiddenFacePlan PlanHiddenFaces(const BlockyModel& model) {
    const std::size_t n = model.boxes.size();
    std::vector<BoxInstance> rest;
    AppendModelBoxes(model, nullptr, glm::mat4(1.0f), rest);
    HiddenFacePlan plan;
    plan.rigid.assign(n, 0);
    // Parts turn about their pivots: pairs of different parts this close at rest may touch.
    constexpr float kReach = 0.1f;
    std::vector<Bounds> bounds;
    for (const BoxInstance& b : rest) {
        Bounds r = BoundsOf(b.world);
        bounds.push_back({r.lo - kReach, r.hi + kReach});
    }
    // Opacity as built: a fade (the model's tint) makes every box see-through while it lasts.
    auto opaque = [&](std::size_t k) { return model.boxes[k].colour.a >= 0.999f; };
    for (std::size_t j = 0; j < n && n <= 0xFFFF; ++j) {
        if (!opaque(j) || !Invertible(rest[j].world)) continue;
        const glm::mat4 inverse = glm::affineInverse(rest[j].world);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == j || !opaque(i) || !Overlap(bounds[i], bounds[j])) continue;
            if (model.boxes[i].part == model.boxes[j].part)
                HideInside(rest[i], inverse, plan.rigid[i]);
            else
                plan.across.emplace_back(std::uint16_t(i), std::uint16_t(j));
        }
    }
    return plan;
}

void HiddenFaces(const HiddenFacePlan& plan, const std::vector<BoxInstance>& boxes,
                 std::vector<std::uint8_t>& masks) {
    masks.assign(boxes.size(), 0);
    if (plan.rigid.size() != boxes.size()) return;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (Opaque(boxes[i])) masks[i] = plan.rigid[i];
    thread_local std::vector<Bounds> bounds;
    bounds.clear();
    for (const BoxInstance& b : boxes) bounds.push_back(BoundsOf(b.world));
    // The pairs come grouped by the hiding box: one inverse for each.
    std::size_t inverted = boxes.size();
    glm::mat4 inverse;
    for (const auto& [i, j] : plan.across) {
        if (masks[i] == 0x3F || !Opaque(boxes[i]) || !Opaque(boxes[j]) ||
            !Overlap(bounds[i], bounds[j]))
            continue;
        if (inverted != j) {
            if (!Invertible(boxes[j].world)) continue;
            inverse = glm::affineInverse(boxes[j].world);
            inverted = j;
        }
        HideInside(boxes[i], inverse, masks[i]);
    }
}

std::uint64_t ShapeKey(const BlockyModel& model) {
    // FNV-1a over 32-bit words (every frame, for every moving model: bytes cost too much).
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t k = 0;
        for (; k + 4 <= bytes; k += 4) {
            std::uint32_t word;
            std::memcpy(&word, p + k, 4);
            h = (h ^ word) * 1099511628211ull;
        }
        for (; k < bytes; ++k) h = (h ^ p[k]) * 1099511628211ull;
    };
    for (const ModelBox& b : model.boxes) {
        mix(&b.size, sizeof b.size);
        mix(&b.offset, sizeof b.offset);
        mix(&b.rotation, sizeof b.rotation);
        const bool opaque = b.colour.a >= 0.999f;
        mix(&opaque, 1);
        mix(b.part.data(), b.part.size() + 1);
    }
    for (const ModelPart& p : model.parts) {
        mix(p.name.data(), p.name.size() + 1);
        mix(&p.pivot, sizeof p.pivot);
    }
    return h;
}

// Where a part is posed, in its object's space (identity for boxes of no part).
glm::mat4 PartMatrix(const BlockyModel& model, const std::string& name, const Pose* pose) {
    if (name.empty()) return glm::mat4(1.0f);
    const ModelPart* part = model.FindPart(name);
    const glm::vec3 pivot = part ? part->pivot : glm::vec3(0.0f);
    PartPose p;
    if (pose) {
        auto it = pose->find(name);
        if (it != pose->end()) p = it->second;
    }
    return TRS(pivot + p.offset, p.rotation, glm::vec3(1.0f));
}

glm::mat4 BoxMatrix(const BlockyModel& model, const ModelBox& box, const Pose* pose) {
    const glm::mat4 local = TRS(box.offset, box.rotation, box.size);
    if (box.part.empty()) return local;
    return PartMatrix(model, box.part, pose) * local;
}

void AppendModelBoxes(const BlockyModel& model, const Pose* pose, const glm::mat4& objectWorld,
                      std::vector<BoxInstance>& out) {
    // A part's boxes mostly come one after another: its matrix is looked up once for the run.
    const std::string* runPart = nullptr;
    glm::mat4 partWorld(1.0f);
    for (const ModelBox& box : model.boxes) {
        if (!runPart || *runPart != box.part) {
            runPart = &box.part;
            partWorld = objectWorld * PartMatrix(model, box.part, pose);
        }
        BoxInstance b;
        b.world = partWorld * TRS(box.offset, box.rotation, box.size);
        b.colour = box.colour * model.tint;
        b.emissive = box.emissive;
        if (model.flash > 0.0f) {
            b.colour = glm::mix(b.colour, glm::vec4(1.0f, 1.0f, 1.0f, b.colour.a), model.flash);
            b.emissive = std::max(b.emissive, 0.6f * model.flash);
        }
        b.texture = box.texture.empty() ? nullptr : &box.texture;
        b.castsShadow = model.castsShadow;
        out.push_back(b);
    }
}

float ModelRadius(const BlockyModel& model) {
    float r = 0.0f;
    for (const ModelBox& box : model.boxes) {
        float reach = glm::length(box.offset) + 0.5f * glm::length(box.size);
        if (!box.part.empty()) {
            const ModelPart* part = model.FindPart(box.part);
            reach += (part ? glm::length(part->pivot) : 0.0f) + 0.5f;  // room for pose offsets
        }
        r = std::max(r, reach);
    }
    return r;
}

const Pose* FindPose(const BlockyModel& model) {
    for (const Transform* t = &model.transform(); t; t = t->parent())
        if (const Animator* a = t->gameObject().GetComponent<Animator>()) return &a->pose();
    return nullptr;
}

CollectStats CollectBoxes(Engine& engine, const Frustum& frustum, std::vector<BoxInstance>& out,
                          bool castersOnly, bool skipStatic) {
    CollectStats stats;
    for (BlockyModel* m : engine.FindComponents<BlockyModel>()) {
        if (!m->enabled || !m->visible || m->boxes.empty()) continue;
        if (castersOnly && !m->castsShadow) continue;
        if (skipStatic && m->isStatic) continue;
        ++stats.models;
        const glm::mat4 world = m->transform().localToWorld();
        const float radius = ModelRadius(*m) * MaxScale(world);
        if (!frustum.IntersectsSphere(glm::vec3(world[3]), radius)) {
            ++stats.culled;
            continue;
        }
        const std::size_t before = out.size();
        AppendModelBoxes(*m, FindPose(*m), world, out);
        stats.boxes += int(out.size() - before);
    }
    return stats;
}

}  // namespace quarrow
