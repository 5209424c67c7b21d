#pragma once
// The touch controls' buttons as the game sees them: each only forwards to the local player's
// component that does the work (the fire button's held flag, ShootingMobile, is in ItemHooks.h,
// where the weapons read it).
namespace quarrow {

class BuyingInGame;
class Shooting;

// A weapon-switch button: steps through the unlocked weapons by its step (+1 or -1).
struct SwitchWeaponsMobile {
    Shooting* shootingScript = nullptr;
    int step = 1;
    void SwitchWeapon(int i);
    void GetRef(Shooting* s) { shootingScript = s; }
};

// The buy button, shown at a store.
struct BuyingInGameMobile {
    BuyingInGame* buyingInGameScript = nullptr;
    void BuyFromWeaponStore();
    void GetRef(BuyingInGame* big) { buyingInGameScript = big; }
};

// The button that picks up the player's own barricade, shown while the player touches it.
struct PickUpBarricade {
    Shooting* shootingRef = nullptr;
    void TryPickUpBarricade();
    void GetRef(Shooting* s) { shootingRef = s; }
};

}  // namespace quarrow
