#include "items/Explosives.h"

#include <cmath>

#include "items/Shooting.h"
#include "items/Victims.h"
#include "platform/core/Random.h"
#include "platform/model/Effects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace quarrow {

void Explosives::InitializeExplosive(Shooting* s, int weaponLevel, float damageIncreaseInput) {
    shooter_ = ObjectRef(s ? &s->gameObject() : nullptr);
    damageIncrease = damageIncreaseInput;
    level = weaponLevel;
}

Shooting* Explosives::shootingRef() const {
    GameObject* o = shooter_.get();
    return o ? o->GetComponent<Shooting>() : nullptr;
}

void Explosives::RandomTurn() {
    const float a = glm::radians(Random::Range(0.0f, 360.0f));
    transform().localRotation = transform().localRotation * glm::quat(glm::vec3(a, a, a));
}

void Explosives::Explode(const glm::vec3& explosionLocation) {
    // A second contact in the frame of the blast must not blow it up again (twice the damage).
    if (hasExploded) return;
    SpawnAdditionalExplosive(level - 1);
    if (level - 1 >= 1) damage *= std::pow(damageIncrease, float(level - 1));
    hasExploded = true;

    const glm::vec3 centre = transform().position();
    // Every collider in the radius, triggers included (none of those carries health today).
    for (Collider* c : engine().physics().OverlapSphere(centre, radius, {.hitTriggers = true})) {
        GameObject& target = c->gameObject();
        // Only solid bodies are shoved: a sensor's body (a sentry gun's range, a mine) is dynamic
        // only to notice every body, has nothing to slow it and would drift off for good.
        if (Rigidbody* rb = c->isTrigger ? nullptr : target.GetComponent<Rigidbody>()) {
            const glm::vec3 p = target.transform().position();
            const glm::vec3 away(p.x - centre.x, 0.0f, p.z - centre.z);
            const float dist = glm::length(away);
            // A body at the very centre (the bonus grenades) has no direction to be pushed in.
            if (dist > 1e-4f)
                rb->AddImpulse(away / dist * explosionForce * std::max(0.0f, 1.0f - dist / radius));
        }
        HitCollider(target);
    }
    Effects::Of(engine()).Burst(EffectKind::Explosion, explosionLocation, {0, 1, 0}, radius);
    Effects::Of(engine()).Shake(explosionLocation, radius);
    sound_.Play(engine(), "Explosion");
    engine().Destroy(gameObject());
}

void Explosives::HitCollider(GameObject& target) {
    GameObject* firer = shooter_.get();
    if (const auto enemy = DamageEnemy(target, damage, "Explosive"); enemy && enemy->killed)
        BookEnemyKill(firer, *enemy, playerPrefWeaponName);
    // The firer is hurt by their own blast too, but blowing oneself up is no kill to book.
    if (const auto killed = DamagePlayer(target, friendlyDamage, "friend");
        killed && *killed && &target != firer)
        CreditKill(firer, TeamKillScore(firer), playerPrefWeaponName, 0);
}

void Explosives::SpawnAdditionalExplosive(int n) {
    if (bonusGrenadePrefab.empty() || n <= 0) return;
    const glm::vec3 at = transform().position();
    for (int k = 0; k < n; ++k) {
        GameObject* o = engine().Instantiate(bonusGrenadePrefab, at);
        if (!o) return;
        // In place: every peer's copies lie where the blast was, drawn from no random push.
        for (Explosives* e : o->GetComponents<Explosives>()) {
            e->shooter_ = shooter_;
            e->damageIncrease = 1.0f;
            e->level = 1;
            e->playerPrefWeaponName = playerPrefWeaponName;
        }
    }
}

}  // namespace quarrow
