#pragma once
// data/weapons.toml: the weapon list with the weapons' looks, the price list, and the tuning of
// shooting, buying and power-ups. Loaded once; every problem throws DataError naming the file,
// the line and the key, and start-up stops on it.
#include <glm/glm.hpp>

#include <filesystem>
#include <optional>
#include <vector>

#include "items/Weapons.h"
#include "platform/model/BoxModelData.h"

namespace quarrow {

class Engine;

struct WeaponEntryData {
    Weapons weapon;                   // name, flags, numbers, effects (level 1)
    BoxList model;                    // in weapon-holder space, +Z forward
    std::optional<glm::vec3> muzzle;  // none: no muzzle, no aim line
};

struct ShootingData {
    float friendlyFireReduction = 4.0f;
    float shotgunFriendlyFireReduction = 8.0f;
    int numShotgunProjectiles = 7;
    float shotgunSpread = 15.0f;
    float rocketSpeed = 18.0f;
    float grenadeThrowForce = 9.0f;
    float launchedGrenadeThrowForce = 16.0f;
    glm::vec3 grenadeThrowPoint{0.35f, 0.1f, 0.9f};  // player space
    glm::vec3 weaponHolder{0.32f, 0.05f, 0.25f};     // player space, when the player has none
};

// A range of the ammunition power-up: [min, max], both ends possible.
struct AmmoRange {
    float min = 0.0f, max = 0.0f;
};

struct PowerUpData {
    float percentDamageIncrease = 1.25f;
    float percentRateFireIncrease = 1.15f;
    int numTriesBeforeDefaultPistol = 4;
    int maxHealthUpgrade = 25;
    int maximumHealthAllowed = 200;
    int minMoney = 10, maxMoney = 41;
    AmmoRange pistol, smg, shotgun, rifle, lmg, grenadeLauncher, rocket, grenade, mine;
};

struct WeaponsData {
    std::vector<WeaponEntryData> weapons;  // entry 0 is the "Pistol"
    std::vector<StoreEntry> storeEntries;  // row i for weapon i
    ShootingData shooting;
    int ammoStorePriceMultiple = 2;
    PowerUpData powerUps;
};

WeaponsData LoadWeaponsData(const std::filesystem::path& file);

// data/weapons.toml, loaded the first time an engine asks and kept as its service.
const WeaponsData& WeaponsDataOf(Engine& engine);

// "MuzzleFlash", "BulletTrail", ... (nullopt for a name that is none of them).
std::optional<EffectKind> EffectKindNamed(std::string_view name);

}  // namespace quarrow
