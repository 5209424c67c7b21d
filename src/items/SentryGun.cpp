#include "items/SentryGun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/EnemyMovement.h"
#include "items/Victims.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/model/Effects.h"
#include "platform/physics/Physics.h"
#include "platform/settings/SettingsStore.h"
#include "progression/StatWrites.h"

namespace quarrow {

void SentryGun::Awake() {
    sound_.Find(engine());
    sentrySound = Random::Range(0, 3);
}

void SentryGun::Attached() {
    AttachItem();
    if (isOwner()) state().SetSentryGunFireRate(initialTimeBetweenShots);
}

void SentryGun::SetName() {
    gameObject().name = state().Name();
}

void SentryGun::DecreaseFireRate() {
    if (isOwner())
        state().SetSentryGunFireRate(state().SentryGunFireRate() + roundChangeShotDelayIncrease);
}

void DecreaseSentryFireRates(Engine& engine) {
    for (SentryGun* gun : engine.FindComponents<SentryGun>()) gun->DecreaseFireRate();
}

// ---------------------------------------------------------------- targets

void SentryGun::RangeEntered(const Collision& other) {
    if (other.tag != "Enemy" || !other.gameObject) return;
    targets.emplace_back(other.gameObject);
    if (auto* movement = other.gameObject->GetComponent<EnemyMovement>())
        movement->TargetSentry(gameObject());
}

void SentryGun::RangeLeft(const Collision& other) {
    if (other.tag != "Enemy" || !other.gameObject) return;
    const ObjectRef leaving(other.gameObject);
    auto it = std::find(targets.begin(), targets.end(), leaving);
    if (it != targets.end()) targets.erase(it);
}

void SentryGun::MoveListItemToEnd(const ObjectRef& target) {
    auto it = std::find(targets.begin(), targets.end(), target);
    if (it == targets.end()) return;
    targets.erase(it);
    targets.push_back(target);
}

// ---------------------------------------------------------------- aiming and firing

// Looks at the point, then half a turn: the object's backward axis points at it.
void SentryGun::TurnAwayFrom(GameObject& o, const glm::vec3& point) {
    const glm::vec3 d = point - o.transform().position();
    if (d.x == 0.0f && d.z == 0.0f) return;
    o.transform().SetYaw(glm::degrees(std::atan2(d.x, d.z)) + 180.0f);
}

void SentryGun::SentryLogic() {
    shotTimer += Time::kFixedStep;  // the network's fixed step, once per frame
    GameObject* top = sentryTop.get();
    if (targets.empty()) {
        if (top)
            top->transform().SetYaw(top->transform().yaw() + scanSpeed * engine().time().deltaTime);
        return;
    }
    const ObjectRef first = targets.front();
    GameObject* t = first.get();
    if (!t) {
        targets.erase(targets.begin());
        return;
    }
    GameObject* pivot = sentryAimingDirection.get();
    if (!pivot) return;
    const glm::vec3 tp = t->transform().position();
    const glm::vec3 aim(tp.x, pivot->transform().position().y, tp.z);
    TurnAwayFrom(*pivot, aim);
    QueryFilter filter;
    filter.ignore = &gameObject();
    const glm::vec3 backward = -pivot->transform().forward();
    const auto hit =
        engine().physics().Raycast(pivot->transform().position(), backward, rangeSize, filter);
    if (!hit) return;
    if (hit->gameObject->tag != "Enemy") {
        MoveListItemToEnd(first);
        return;
    }
    if (top) TurnAwayFrom(*top, aim);
    // A tiny tolerance, so that 0.5 s is 30 steps despite the sums of float steps.
    if (shotTimer >= state().SentryGunFireRate() - 1e-4f) {
        shotTimer = 0.0f;
        Shoot(*hit->gameObject);
    }
}

void SentryGun::Shoot(GameObject& target) {
    // Only the host's call changes the health (every copy notes the source for its reactions).
    // Every shot that leaves its target at 0 or less counts, as this peer sees the replicated
    // health: shots at a dead enemy still standing in its death clip count too.
    DamageEnemy(target, damage, "Sentry Gun");
    if (const std::optional<float> health = EnemyHealthOf(target); health && *health <= 0.0f)
        AddStat(engine().settings(), "sentryGunKills", 1);

    GameObject* pivot = sentryAimingDirection.get();
    const glm::vec3 from = pivot ? pivot->transform().position() : transform().position();
    const glm::vec3 to = target.transform().position();
    Effects& fx = Effects::Of(engine());
    fx.Trail(from, glm::vec3(to.x, from.y, to.z));
    fx.Burst(EffectKind::MuzzleFlash, from,
             glm::normalize(glm::vec3(to.x - from.x, 0.0f, to.z - from.z) + glm::vec3(1e-6f)));
    fx.Burst(EffectKind::Smoke, from);
    sound_.Play(engine(), "Sentry" + std::to_string(sentrySound));
}

}  // namespace quarrow
