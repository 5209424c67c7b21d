#pragma once
// One entry of the player's weapon list, and one row of the price list. Entry i of the list is
// weapon i everywhere: PlayerState.WeaponArray slot i, ActiveWeapon, price-list row i and the
// power-ups' draws. Entry 0 is the "Pistol", the weapon equipped after a respawn.
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/model/Effects.h"

namespace quarrow {

// The twelve weapon names, spelled as the statistics keys use them (name + "Kills").
inline constexpr const char* kWeaponNames[] = {
    "Pistol",           "Knife",           "SMG",     "Shotgun", "Rifle",      "LMG",
    "Grenade Launcher", "Rocket Launcher", "Grenade", "Mine",    "Sentry Gun", "Barricade"};
// Slots of PlayerState.WeaponArray: the longest weapon list there can be.
constexpr int kMaxWeapons = 13;

struct Weapons {
    // Scene data (data/weapons.toml).
    std::string name;
    ObjectRef weaponModel;  // the weapon in the character's hands
    bool unlocked = false;  // may be equipped; local to the owner's peer, not replicated
    bool upgradable = false;
    float damage = 0.0f;      // of one ray
    float rateOfFire = 1.0f;  // shots per second
    float range = 0.0f;       // units
    int ammo = 0;             // placeable items: items
    std::optional<EffectKind> muzzleFlash, bulletTrail;
    int level = 1;

    // The values at attach time, restored by a respawn (Shooting::ResetWeapons).
    float initialDamage = 0.0f;
    float initialRateOfFire = 1.0f;
    int initialAmmo = 0;
    bool initialUnlocked = false;
};

// Price-list row i is for weapon-list entry i.
struct StoreEntry {
    std::string weaponName;
    int weaponPrice = 0;  // money to unlock the weapon
    int ammoPrice = 0;    // money for one ammunition purchase at a weapon store
    int ammoAmount = 0;   // rounds or items per purchase
};

}  // namespace quarrow
