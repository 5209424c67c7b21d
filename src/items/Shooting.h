#pragma once
// The player's weapons: the weapon list (the one vocabulary of weapon names), each weapon's
// ammunition, level, damage and rate of fire in the player's replicated weapon slots, switching,
// and firing at the weapon's rate. The owner fires the replicated Shoot trigger; every peer runs
// Shoot for that player from its own copy of it: rays for the guns and the knife, explosives
// thrown, launched, fired or laid (local objects on each peer), and placement requests for
// sentry guns and barricades (owner only, decided by the host). Enemy health changes on the host
// only, player health on the victim's owner only, score on the shooter's owner only.
//
// Index: Shooting.cpp (attach, frame, waits, switching, reset) | ShootingShots.cpp (the shot,
// rays, the shotgun, explosives) | ShootingPlacement.cpp (placement, barricade pick-up)
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "items/ItemHooks.h"
#include "items/ItemSound.h"
#include "items/Weapons.h"
#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "player/BindingTable.h"
#include "player/ControlsUser.h"
#include "player/ManagerLink.h"
#include "player/PlayerWeapons.h"

namespace quarrow {

class PlayerHealth;
class PlayerMovement;
class PlayerRef;
class PlayerScore;
class PlayerSliders;
class PowerUps;

class Shooting : public EntityBehaviour<PlayerState>, public PlayerWeapons, public ControlsUser {
public:
    // Scene data (the player template, data/weapons.toml).
    std::vector<Weapons> weaponManager;    // entry 0 the "Pistol"; at most kMaxWeapons
    PlayerRef* playerRef = nullptr;        // the player's other components: found on creation
    PlayerHealth* playerHealth = nullptr;  // when the template leaves them unset
    PlayerSliders* playerSlidersScript = nullptr;
    PlayerMovement* playerMovement = nullptr;
    PlayerScore* playerScore = nullptr;
    PowerUps* powerups = nullptr;
    float friendlyFireReduction = 4.0f;  // divisors of ray damage dealt to fellow players
    float shotgunFriendlyFireReduction = 8.0f;
    ObjectRef weaponHolder;                // origin and direction of rays
    std::vector<ObjectRef> weaponMuzzles;  // parallel to the weapon list; empty: no muzzle
    ObjectRef laserPointer;                // the aim line
    int numShotgunProjectiles = 7;
    float shotgunSpread = 15.0f;
    ObjectRef rocketMuzzle, grenadeLauncherMuzzle, grenadeThrowPoint;
    float rocketSpeed = 18.0f;                                          // units per second
    float grenadeThrowForce = 9.0f, launchedGrenadeThrowForce = 16.0f;  // impulses
    // Templates of the explosives (local objects on every peer).
    std::string mineGO = "Mine", grenadePrefab = "Grenade";
    std::string launchedGrenadePrefab = "Launched_Grenade", rocketRB = "Rocket";
    ShootingMobile* shootingMobile = nullptr;  // the touch fire button, set on the owner

    // Running state, per life of the object (the waits close by their routines).
    BindingTable controls;
    bool aimWithMouse = false;  // the left mouse button shoots too (read with the bindings)
    bool canFire = true;
    bool canPlayNoAmmoSound = true;
    ObjectRef barricadeRef;  // own barricade that the player touches (owner)
    bool touchingBarricade = false;

    void Awake() override;
    void Start() override;
    void Attached() override;
    void Update() override;
    void OnCollisionEnter(const Collision& other) override;
    void OnCollisionExit(const Collision& other) override;

    // The Shoot trigger's callback with the player's ActiveWeapon, on every peer.
    void Shoot(int i);
    // One ray of weapon i; direction: the offset of a shotgun pellet (hundredths), 0 straight.
    void RaycastProjectile(int i, float direction);
    // Steps through the unlocked weapons (+1 next, -1 previous), wrapping at both ends.
    void SwitchWeapons(int step);
    // Owner: asks the host to place a sentry gun or barricade at desiredPos.
    void TryPlaceItem(std::string_view itemName, const glm::vec3& desiredPos);
    // Owner: takes the touched own barricade back into the Barricade slot.
    void PickUpBarricade();
    void AddAmmo(int weapon, int ammoAmount);
    void ResetWeapons() override;
    void UpdateControls() override;
    void ShootPistolMobile();

    // The 2-unit grid point a placement asks for: 2 x round(x / 2), -1, 2 x round(z / 2), a half
    // going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static glm::vec3 PlacementPosition(const glm::vec3& playerPosition);
    // The offsets of the shotgun's rays (n - 1 of them), in hundredths.
    static std::vector<float> ShotgunOffsets(int n, float s);

    // Slot i of the replicated weapon slots (an invalid view outside the list).
    WeaponSlot Slot(int i);
    WeaponSlot ActiveSlot() { return Slot(state().ActiveWeapon()); }
    int WeaponIndex(std::string_view name) const;  // -1 when not in the list

private:
    void ShowWeaponModels();
    void HandleFireInput();
    void Fire(bool knife);
    Routine RateOfFireWait();
    Routine EmptyClickWait();
    float ActiveRateOfFire();
    bool IsLocalPlayerDead();
    void PlayFiringEffects(int i);
    void ThrowExplosive(int i, const std::string& templateName, GameObject* spawnPoint,
                        const glm::vec3& impulse);
    void FireRocket(int i);
    void LayMine(int i);
    void InitializeExplosive(GameObject& explosive);
    glm::vec3 MuzzlePosition(int i);
    void UpdatePickUpButton();
    void SetPickUpButton(bool shown);

    ManagerLink manager_;
    ItemSound sound_;
    bool pickUpButtonShown_ = false;
};

}  // namespace quarrow
