/*
 * Keeps two poses per object and draws a blend of them. BeginFrame comes first: it sets the tick
 * and alpha that World reads and the frame number it stamps on entries. World shifts the poses
 * when the tick changes, and EndFrame drops entries without the current stamp.
 */
#include "platform/render/PoseHistory.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

struct Decomposed {
    glm::vec3 position, scale;
    glm::quat rotation;
};

Decomposed Decompose(const glm::mat4& m) {
    Decomposed d;
    d.position = glm::vec3(m[3]);
    d.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
               glm::length(glm::vec3(m[2]))};
    glm::mat3 r(m);
    // A column of nearly zero length stays undivided, which keeps NaNs out of the quaternion.
    for (int i = 0; i < 3; ++i)
        if (d.scale[i] > 1e-8f) r[i] /= d.scale[i];
    d.rotation = glm::quat_cast(r);
    return d;
}

}  // namespace

glm::mat4 BlendWorld(const glm::mat4& from, const glm::mat4& to, float t) {
    if (t >= 1.0f || from == to) return to;
    if (t <= 0.0f) return from;
    const Decomposed a = Decompose(from), b = Decompose(to);
    glm::mat4 m = glm::mat4_cast(glm::slerp(a.rotation, b.rotation, t));
    const glm::vec3 scale = glm::mix(a.scale, b.scale, t);
    // Scaling columns puts scale before rotation, matching how Decompose splits them.
    for (int i = 0; i < 3; ++i) m[i] *= scale[i];
    m[3] = glm::vec4(glm::mix(a.position, b.position, t), 1.0f);
    return m;
}

void PoseHistory::BeginFrame(std::int64_t tick, float alpha) {
    tick_ = tick;
    // std::clamp would let NaN through; 1 draws the current pose.
    alpha_ = std::isnan(alpha) ? 1.0f : std::clamp(alpha, 0.0f, 1.0f);
    ++frame_;
}

glm::mat4 PoseHistory::World(ObjectId id, const glm::mat4& current) {
    auto [it, added] = entries_.try_emplace(id);
    Entry& e = it->second;
    e.seen = frame_;
    if (added) {
        e.previous = e.current = current;
        e.tick = tick_;
        return current;
    }
    if (e.tick != tick_) {  // the game ticked since this object was last drawn
        e.previous = e.current;
        e.tick = tick_;
    }
    e.current = current;
    // At alpha 0.25, a move from x 0 to 1 draws at 0.25, but one from 0 to 3 draws at 3.
    if (glm::distance(glm::vec3(e.previous[3]), glm::vec3(current[3])) > kSnapDistance)
        e.previous = current;
    return BlendWorld(e.previous, e.current, alpha_);
}

void PoseHistory::EndFrame() {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.seen != frame_; });
}

}  // namespace quarrow
