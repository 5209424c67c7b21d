#pragma once
// Buying on the player object: inside a store's area the heads-up display's store line shows
// the offer, and the buy key (or the touch buy button) buys it. A weapon store unlocks its weapon
// once (for the rest of the life) and then sells its ammunition; an ammunition store sells
// ammunition for the equipped weapon at a multiple of the price. Acts on the player's own peer.
#include <string>
#include <vector>

#include "items/ItemSound.h"
#include "items/Weapons.h"
#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "platform/core/ComponentRef.h"
#include "player/BindingTable.h"
#include "player/ControlsUser.h"
#include "player/ManagerLink.h"

namespace quarrow {

class PlayerRef;
class PlayerScore;
class Shooting;
class WeaponStore;
struct StoreLine;

class BuyingInGame : public EntityBehaviour<PlayerState>, public ControlsUser {
public:
    // Scene data (the player template, data/weapons.toml).
    PlayerRef* playerRef = nullptr;  // found on creation when unset
    Shooting* shootingScript = nullptr;
    PlayerScore* playerScore = nullptr;
    int ammoStorePriceMultiple = 2;
    std::vector<StoreEntry> storeEntries;  // row i for weapon i

    // Running state, per life of the object: the offer of the store the player is in.
    StoreLine* weaponStoresTMP = nullptr;  // the display's store line, taken on attach
    ComponentRef<WeaponStore> currentWeaponStore;
    BindingTable controls;
    int weaponIndex = 0;
    std::string weaponNameRef;
    int weaponPriceRef = 0, ammoPriceRef = 0, ammoAmountRef = 0;
    bool inWeaponStoreRadius = false;
    std::string storeType;  // "weapon" or "ammo"

    void Awake() override;
    void Attached() override;
    void Update() override;
    void OnTriggerStay(const Collision& other) override;
    void OnTriggerExit(const Collision& other) override;

    void PurchaseAttempt();
    // What the screen says when money is short for a price.
    static std::string RefusalText(int price, int money);
    void UpdateControls() override;

private:
    void Refuse(int price);
    void EnterWeaponStore(WeaponStore& store);
    void EnterAmmoStore();
    void SetLine(std::string text, bool shown);
    bool Unlocked(int weapon) const;

    ManagerLink manager_;
    ItemSound sound_;
    ObjectRef currentStoreObject_;  // currentWeaponStore goes with its object
};

}  // namespace quarrow
