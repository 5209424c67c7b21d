#pragma once
// The enemies' object templates, from data/enemies.toml: "Zombie" and "Mega_Zombie" (networked
// enemies with their looks and clips), "EnemySpawner" (the wave-spawning entity), the eight
// power-up drops ("WeaponUpgrade", "Ammo", "RandomWeapon", "CharacterFound", "Shield", "Money",
// "SentryGun", "HealthUpgrade") and "BloodPool" (the decal dying zombies and players leave).
// The zombies and drops also join the showroom.
namespace quarrow {

class Engine;

// A bad data file throws DataError (start-up stops with its message).
void RegisterEnemyTemplates(Engine& engine);

}  // namespace quarrow
