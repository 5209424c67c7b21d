#pragma once
// How the weapons join the player template and the stores join theirs.
#include <string_view>

namespace quarrow {

class GameObject;

// Adds Shooting, BuyingInGame and PowerUps to a player object, with the weapon list, the price
// list and the tuning of data/weapons.toml. The weapons' models (with their muzzles) go under the
// player's "WeaponHolder" child (made when it has none), the aim line is the holder's "AimLine".
// Run it as a part of the player template (after the player's own components).
void AddWeaponComponents(GameObject& player);

// Adds WeaponStore to a store object selling weaponName, its goods the child "WeaponModel", with
// the spin and bounce of data/items.toml.
void AddWeaponStoreBehaviour(GameObject& store, std::string_view weaponName);

}  // namespace quarrow
