#pragma once
// The common part of the four explosives (hand grenade, launched grenade, mine, rocket): plain
// local objects on every peer, each with its own fuse or trigger and its own blast, so every
// peer computes the same explosion. A blast damages every enemy and player collider within its
// radius, triggers included (enemy health lands on the host only), pushes rigid bodies, books
// kills for the player who fired it (on that player's own peer), and at weapon level L leaves
// L - 1 bonus grenades in place and multiplies its damage L - 1 times by the firer's damage
// factor. Barricades and sentry guns are not harmed.
#include <glm/glm.hpp>

#include <string>

#include "items/ItemSound.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace quarrow {

class Shooting;

class Explosives : public Component {
public:
    // Scene data (the explosive's template, data/items.toml).
    std::string playerPrefWeaponName;  // kills are booked under this name + "Kills"
    float friendlyDamage = 0.0f;       // to each player collider in the radius
    float explosionForce = 0.0f;       // push given to rigid bodies in the radius
    std::string bonusGrenadePrefab;    // template of the bonus grenades; "" on bonus grenades

    // Running state, per explosive (set by the kind's start step and InitializeExplosive).
    float damage = 0.0f;          // to each enemy collider in the radius
    float damageIncrease = 1.0f;  // applied once per level above 1
    int level = 1;
    float radius = 0.0f;
    float countdown = 0.0f;  // fuse or arming time left, seconds
    bool hasExploded = false;

    // Right after the shot creates the copy: who fired, the shot's weapon level and factor.
    void InitializeExplosive(Shooting* s, int weaponLevel, float damageIncreaseInput);
    // The blast: damage and pushes around the explosive's own position; the effect at
    // explosionLocation. An explosive blows up once; later calls do nothing.
    void Explode(const glm::vec3& explosionLocation);
    // n bonus grenades at this explosive's position, level 1, booked under this weapon.
    void SpawnAdditionalExplosive(int n);

    // The firing player's weapons component (null once that player is gone).
    Shooting* shootingRef() const;
    GameObject* shooter() const { return shooter_.get(); }

protected:
    // Each kind's start step: a random turn of the thrown grenades.
    void RandomTurn();

private:
    void HitCollider(GameObject& target);
    ObjectRef shooter_;
    ItemSound sound_;
};

}  // namespace quarrow
