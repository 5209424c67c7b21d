// Shooting: the shot itself, on every peer that simulates it. Rays for the guns and the knife,
// the shotgun's fan, explosives as local objects, placement requests on the owner.
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "items/Explosives.h"
#include "items/PowerUps.h"
#include "items/Shooting.h"
#include "items/Victims.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/model/Effects.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "progression/StatWrites.h"

namespace quarrow {
namespace {
bool IsRayWeapon(std::string_view name) {
    return name == "Pistol" || name == "SMG" || name == "Rifle" || name == "LMG" || name == "Knife";
}

// A world-space vector in the object's own axes (rotation and scale undone; no translation).
glm::vec3 InverseTransformVector(const Transform& t, const glm::vec3& v) {
    // Undoes the rotation first and the scale after it, the reverse of how an object's own axes
    // are carried into the world.
    glm::vec3 local = glm::inverse(t.rotation()) * v;
    const glm::vec3 s = t.localScale;
    // An axis scaled to almost nothing keeps its rotated value, since dividing by it would give a
    // huge or infinite component.
    for (int k = 0; k < 3; ++k)
        if (std::abs(s[k]) > 1e-6f) local[k] /= s[k];
    return local;
}
}  // namespace

// Gives n - 1 offsets, starting at -s and rising by s / half. With n = 7 and s = 15, half is 3 and
// the step 5, so the six offsets are -15, -10, -5, 0, 5 and 10. An n below 2 gives an empty list,
// which also keeps half at 1 or more for the division.
std::vector<float> Shooting::ShotgunOffsets(int n, float s) {
    std::vector<float> out;
    if (n - 1 < 1) return out;
    const int half = n / 2;  // an integer division before the float one
    for (int k = 0; k < n - 1; ++k) out.push_back(-s + float(k) * (s / float(half)));
    return out;
}

// A weapon without a muzzle has an empty reference here, so the point falls back to the weapon
// holder and then to the shooter. An index out of range takes the same path.
glm::vec3 Shooting::MuzzlePosition(int i) {
    if (i >= 0 && i < int(weaponMuzzles.size()))
        if (GameObject* m = weaponMuzzles[std::size_t(i)].get()) return m->transform().position();
    if (GameObject* h = weaponHolder.get()) return h->transform().position();
    return transform().position();
}

// The index is not checked here; Shoot has done that. An entry with just one of its two effects
// shows neither.
void Shooting::PlayFiringEffects(int i) {
    const Weapons& w = weaponManager[std::size_t(i)];
    if (!w.muzzleFlash || !w.bulletTrail) {
        Log::Info(w.name + " firing animation is empty");
        return;
    }
    Effects& fx = Effects::Of(engine());
    fx.Burst(*w.muzzleFlash, MuzzlePosition(i), transform().forward());
    // A bullet trail follows each ray (RaycastProjectile); other trails puff at the muzzle.
    if (*w.bulletTrail != EffectKind::BulletTrail)
        fx.Burst(*w.bulletTrail, MuzzlePosition(i), transform().forward());
}

// The active slot's name picks the kind of shot, while i picks the entry for effects, range and
// muzzle, so the two must mean the same weapon. One call costs one round however many rays it
// casts, and the count stops at 0.
void Shooting::Shoot(int i) {
    if (i < 0 || i >= int(weaponManager.size())) return;
    WeaponSlot slot = ActiveSlot();
    const std::string name(slot.WeaponName());
    sound_.Play(engine(), name);
    PlayFiringEffects(i);
    if (IsRayWeapon(name)) {
        RaycastProjectile(i, 0.0f);
    } else if (name == "Shotgun") {
        for (float offset : ShotgunOffsets(numShotgunProjectiles, shotgunSpread))
            RaycastProjectile(i, offset);
    } else if (name == "Grenade") {
        ThrowExplosive(i, grenadePrefab, grenadeThrowPoint.get(),
                       transform().forward() * grenadeThrowForce);
    } else if (name == "Grenade Launcher") {
        GameObject* muzzle = grenadeLauncherMuzzle.get();
        const glm::vec3 along = muzzle ? muzzle->transform().forward() : transform().forward();
        ThrowExplosive(i, launchedGrenadePrefab, muzzle, along * launchedGrenadeThrowForce);
    } else if (name == "Rocket Launcher") {
        FireRocket(i);
    } else if (name == "Mine") {
        LayMine(i);
    } else if ((name == "Barricade" || name == "Sentry Gun") && isOwner()) {
        TryPlaceItem(name, PlacementPosition(transform().position()));
    }
    // Other peers' copies do not own the slot: their decrement would be ignored anyway.
    if (isOwner() && slot.valid()) slot.SetWeaponAmmo(std::max(0, slot.WeaponAmmo() - 1));
}

void Shooting::RaycastProjectile(int i, float direction) {
    const Weapons& w = weaponManager[std::size_t(i)];
    GameObject* holder = weaponHolder.get();
    const Transform& from = holder ? holder->transform() : transform();
    const glm::vec3 origin = from.position();
    // The fan's units are hundredths: an offset of 15 adds 0.15 on x and on z before the change of
    // axes. A single shot passes 0, so its ray keeps the holder's forward.
    const glm::vec3 offset(direction / 100.0f, 0.0f, direction / 100.0f);
    const glm::vec3 dir = from.forward() + InverseTransformVector(transform(), offset);
    QueryFilter filter;
    filter.ignore = &gameObject();  // the shooter's own body
    const auto hit = engine().physics().Raycast(origin, dir, w.range, filter);
    if (w.muzzleFlash && w.bulletTrail && *w.bulletTrail == EffectKind::BulletTrail) {
        // A ray pointing straight up or down has no horizontal part, and normalising a zero vector
        // would give NaN, so forward stands in.
        const glm::vec3 flat = glm::length(glm::vec2(dir.x, dir.z)) > 1e-6f
                                   ? glm::normalize(glm::vec3(dir.x, 0.0f, dir.z))
                                   : from.forward();
        // A miss draws the trail out to the weapon's range. The trail's end takes the muzzle's
        // height, so it runs level even when the hit is higher or lower.
        const glm::vec3 end = hit ? hit->point : origin + flat * w.range;
        Effects::Of(engine()).Trail(MuzzlePosition(i),
                                    glm::vec3(end.x, MuzzlePosition(i).y, end.z));
    }
    if (!hit) return;
    GameObject& target = *hit->gameObject;
    // Upgrades raise the slot's damage; it starts as the entry's and replicates to every copy.
    const float damage = Slot(i).valid() ? Slot(i).WeaponDamage() : w.damage;
    if (const auto enemy = DamageEnemy(target, damage, w.name); enemy && enemy->killed)
        BookEnemyKill(&gameObject(), *enemy, w.name);
    // The reduction is a divisor: 20 damage to a fellow player becomes 5 at a reduction of 4 and
    // 2.5 at 8.
    const float r = ActiveSlot().WeaponName() == "Shotgun" ? shotgunFriendlyFireReduction
                                                           : friendlyFireReduction;
    // Two tests are needed: the optional says whether the target has PlayerHealth at all, the
    // value inside whether it died.
    if (const auto killed = DamagePlayer(target, damage / r, "friend"); killed && *killed) {
        CreditKill(&gameObject(), TeamKillScore(&gameObject()), w.name, 0);
        AddStat(engine().settings(), "teamkills", 1);
    }
    const bool body = target.tag == "Player" || target.tag == "Enemy";
    Effects::Of(engine()).Burst(body ? EffectKind::BodyImpact : EffectKind::WallImpact, hit->point,
                                hit->normal);
}

// ---------------------------------------------------------------- explosives

void Shooting::InitializeExplosive(GameObject& explosive) {
    // Without power-ups the factor is 1; a percentDamageIncrease of 0.25 makes it 1.25.
    const float factor = (powerups ? powerups->percentDamageIncrease : 0.0f) + 1.0f;
    for (Explosives* e : explosive.GetComponents<Explosives>())
        e->InitializeExplosive(this, ActiveSlot().WeaponLevel(), factor);
}

void Shooting::ThrowExplosive(int i, const std::string& templateName, GameObject* spawnPoint,
                              const glm::vec3& impulse) {
    const glm::vec3 at = spawnPoint ? spawnPoint->transform().position() : MuzzlePosition(i);
    GameObject* o = engine().Instantiate(templateName, at);
    if (!o) return;
    InitializeExplosive(*o);
    if (Rigidbody* rb = o->GetComponent<Rigidbody>()) rb->AddImpulse(impulse);
}

void Shooting::FireRocket(int i) {
    GameObject* muzzle = rocketMuzzle.get();
    const glm::vec3 at = muzzle ? muzzle->transform().position() : MuzzlePosition(i);
    GameObject* o = engine().Instantiate(rocketRB, at, transform().rotation());
    if (!o) return;
    InitializeExplosive(*o);
    // Sets the velocity outright, unlike the grenades' impulse, so rocketSpeed is the speed itself
    // whatever the body's mass.
    if (Rigidbody* rb = o->GetComponent<Rigidbody>())
        rb->SetVelocity(transform().forward() * rocketSpeed);
    // The smoke at the launcher, turned a random way about the vertical axis.
    const glm::vec3 smokeDir = YawRotation(Random::Range(0.0f, 360.0f)) * glm::vec3(0, 0, 1);
    Effects::Of(engine()).Burst(EffectKind::Smoke, at, smokeDir);
}

void Shooting::LayMine(int) {
    const glm::vec3 p = transform().position();
    // The mine goes to a fixed height of -1, whatever height the player is at; WeaponStore::Start
    // puts stores at the same height.
    GameObject* o = engine().Instantiate(mineGO, glm::vec3(p.x, -1.0f, p.z));
    if (o) InitializeExplosive(*o);
}

}  // namespace quarrow
