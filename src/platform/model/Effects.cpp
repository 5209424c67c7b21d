/*
 * Queues visual requests until a renderer or camera takes them, with limits so that an unread
 * queue cannot grow from tick to tick.
 */
#include "platform/model/Effects.h"

#include <utility>

#include "platform/core/Engine.h"

namespace quarrow {

void Effects::Burst(EffectKind kind, glm::vec3 position, glm::vec3 direction, float scale) {
    ParticleBurst b;
    b.kind = kind;
    b.position = position;
    b.direction = direction;
    b.scale = scale;
    bursts_.push_back(b);
}

void Effects::Trail(glm::vec3 from, glm::vec3 to) {
    ParticleBurst b;
    b.kind = EffectKind::BulletTrail;
    b.position = from;
    b.end = to;
    const glm::vec3 d = to - from;
    // A trail of almost no length cannot be normalized, so it points along +Z.
    b.direction = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, 0, 1);
    bursts_.push_back(b);
}

void Effects::Shake(glm::vec3 position, float strength) {
    constexpr std::size_t kKept = 16;  // with no camera to take them (headless)
    // When full, the oldest kick makes way for the new one.
    if (kicks_.size() >= kKept) kicks_.erase(kicks_.begin());
    kicks_.push_back({position, strength});
}

void Effects::BeginTick() {
    lines_.clear();
    if (!hasConsumer) bursts_.clear();
}

Effects& Effects::Of(Engine& engine) {
    if (Effects* e = engine.Get<Effects>()) return *e;
    Effects& e = engine.Provide(std::make_unique<Effects>());
    // Registered only when the service is created, so later calls add no second hook.
    engine.AddHook(Phase::Input, [&e] { e.BeginTick(); });
    return e;
}

}  // namespace quarrow
