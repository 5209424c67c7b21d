#include "platform/model/ModelInstances.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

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

}  // namespace

glm::mat4 BoxMatrix(const BlockyModel& model, const ModelBox& box, const Pose* pose) {
    const glm::mat4 local = TRS(box.offset, box.rotation, box.size);
    if (box.part.empty()) return local;
    const ModelPart* part = model.FindPart(box.part);
    const glm::vec3 pivot = part ? part->pivot : glm::vec3(0.0f);
    PartPose p;
    if (pose) {
        auto it = pose->find(box.part);
        if (it != pose->end()) p = it->second;
    }
    return TRS(pivot + p.offset, p.rotation, glm::vec3(1.0f)) * local;
}

void AppendModelBoxes(const BlockyModel& model, const Pose* pose, const glm::mat4& objectWorld,
                      std::vector<BoxInstance>& out) {
    for (const ModelBox& box : model.boxes) {
        BoxInstance b;
        b.world = objectWorld * BoxMatrix(model, box, pose);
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
