#pragma once
// data/items.toml: the placed items (barricade, sentry gun), the explosives and the stores' goods
// animation. Loaded once; every problem throws DataError naming the file, the line and the key.
#include <glm/glm.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/model/BoxModelData.h"

namespace quarrow {

class Engine;

struct BarricadeData {
    float health = 400.0f, gracePeriod = 1.0f;
    std::vector<float> eightDirections;
    glm::vec2 size{1.9f, 0.5f};  // solid footprint along its X and Z
    BoxList model;
};

struct SentryGunData {
    float health = 250.0f, gracePeriod = 0.8f, scanSpeed = 60.0f, range = 9.0f;
    float initialTimeBetweenShots = 0.35f, roundChangeShotDelayIncrease = 0.02f, damage = 22.0f;
    float bodyRadius = 0.45f, pivotHeight = 1.0f;
    BoxList base, top;
};

// One explosive kind; fields a kind does not use keep their defaults.
struct ExplosiveData {
    std::string weapon;  // kills are booked under this name ("" on bonus grenades)
    float damage = 0.0f, radius = 0.0f;
    glm::vec2 delay{0.0f};  // grenades: fuse range; the mine: x is its arming delay
    float maxY = 1.5f;
    float friendlyDamage = 0.0f, explosionForce = 0.0f;
    float bodyRadius = 0.1f, damping = 0.0f;
    float triggerRadius = 0.7f;  // the mine
    std::string bonus;           // template of the bonus grenades
    BoxList model, safeModel, activeModel;
};

struct WeaponStoreData {
    float bounceGrowth = 0.12f;
    glm::vec3 bounceSpeed{0.25f};
    float modelSpinSpeed = 60.0f;
};

struct ItemsData {
    BarricadeData barricade;
    SentryGunData sentryGun;
    ExplosiveData grenade, launchedGrenade, rocket, mine, bonusGrenade;
    WeaponStoreData weaponStore;
};

ItemsData LoadItemsData(const std::filesystem::path& file);

// data/items.toml, loaded the first time an engine asks and kept as its service.
const ItemsData& ItemsDataOf(Engine& engine);

}  // namespace quarrow
