/*
 * Passes each touch button's action to the player component it was wired to; a button with no
 * component set does nothing.
 */
#include "items/MobileButtons.h"

#include "items/BuyingInGame.h"
#include "items/Shooting.h"

namespace quarrow {

void SwitchWeaponsMobile::SwitchWeapon(int i) {
    if (shootingScript) shootingScript->SwitchWeapons(i);
}

void BuyingInGameMobile::BuyFromWeaponStore() {
    if (buyingInGameScript) buyingInGameScript->PurchaseAttempt();
}

void PickUpBarricade::TryPickUpBarricade() {
    if (shootingRef) shootingRef->PickUpBarricade();
}

}  // namespace quarrow
