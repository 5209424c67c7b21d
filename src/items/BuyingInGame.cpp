/*
 * Lets the owning player buy weapons and ammo at the stores they stand in. The trigger callbacks
 * record the store type, weapon index, prices and amount, and write the offer on the shared store
 * line. Update watches the buy key and calls PurchaseAttempt, which works from those recorded
 * values and not from the store itself. Leaving a store clears the radius flag, which stops
 * further purchases.
 */
#include "items/BuyingInGame.h"

#include "items/ItemHooks.h"
#include "items/Shooting.h"
#include "items/WeaponStore.h"
#include "match/InGameManager.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "player/PlayerInput.h"
#include "player/PlayerRef.h"
#include "player/PlayerScore.h"

namespace quarrow {

// References that are already set are kept; the rest are looked up on the same object.
void BuyingInGame::Awake() {
    GameObject& o = gameObject();
    if (!playerRef) playerRef = o.GetComponent<PlayerRef>();
    if (!shootingScript) shootingScript = o.GetComponent<Shooting>();
    if (!playerScore) playerScore = o.GetComponent<PlayerScore>();
}

void BuyingInGame::Attached() {
    sound_.Find(engine());
    weaponStoresTMP = &ItemHooks::Of(engine()).storeLine;
    UpdateControls();
}

// The bindings are a copy, so this has to be called again for a changed key to take effect here.
void BuyingInGame::UpdateControls() {
    controls = Tools::loadControls(engine().settings());
}

void BuyingInGame::SetLine(std::string text, bool shown) {
    if (!weaponStoresTMP) return;
    weaponStoresTMP->text = std::move(text);
    weaponStoresTMP->shown = shown;
}

// An index outside the weapon list counts as locked, as does having no shooting script.
bool BuyingInGame::Unlocked(int weapon) const {
    return shootingScript && weapon >= 0 && weapon < int(shootingScript->weaponManager.size()) &&
           shootingScript->weaponManager[std::size_t(weapon)].unlocked;
}

void BuyingInGame::Update() {
    InGameManager* manager = manager_.Get(engine());
    if (manager && manager->gameOver) {
        // The store line is hidden by the owner's component alone, but the return below ends the
        // update for others too.
        if (isOwner() && weaponStoresTMP) weaponStoresTMP->shown = false;
        return;
    }
    // The raw pointer cannot tell that its store is gone, so the object reference beside it is
    // tested and the pointer dropped.
    if (currentWeaponStore && !currentStoreObject_) currentWeaponStore = nullptr;
    const InputState* in = engine().Get<InputState>();
    if (inWeaponStoreRadius && isOwner() && in && BindingDown(*in, controls, "buyP1"))
        PurchaseAttempt();
}

// ---------------------------------------------------------------- entering and leaving

void BuyingInGame::OnTriggerStay(const Collision& other) {
    if (!isOwner() || !other.gameObject) return;
    if (other.tag == "WeaponStore") {
        // This callback repeats while the player stays inside, so a store already entered is not
        // entered again. The ammo store below has no such check: its offer is rebuilt on each call
        // and follows a change of active weapon.
        if (currentWeaponStore && currentStoreObject_) return;
        if (WeaponStore* store = other.gameObject->GetComponent<WeaponStore>())
            EnterWeaponStore(*store);
    } else if (other.tag == "AmmoStore") {
        EnterAmmoStore();
    }
}

void BuyingInGame::EnterWeaponStore(WeaponStore& store) {
    currentWeaponStore = &store;
    currentStoreObject_ = ObjectRef(&store.gameObject());
    for (std::size_t i = 0; i < storeEntries.size(); ++i) {
        // Store entries and weapons are matched by position: entry i describes weapon i, and the
        // store's name is compared with the weapon's name in the manager.
        if (!shootingScript || i >= shootingScript->weaponManager.size() ||
            shootingScript->weaponManager[i].name != store.weaponName)
            continue;
        weaponIndex = int(i);
        weaponNameRef = storeEntries[i].weaponName;
        weaponPriceRef = storeEntries[i].weaponPrice;
        ammoPriceRef = storeEntries[i].ammoPrice;
        ammoAmountRef = storeEntries[i].ammoAmount;
    }
    const std::string price = std::to_string(weaponPriceRef);
    // An unlocked weapon turns its store into an ammo seller, so the line offers ammo at the
    // store's own price.
    if (Unlocked(weaponIndex))
        SetLine(weaponNameRef + " ammo: $" + std::to_string(ammoPriceRef), true);
    else if (weaponNameRef == "SMG")
        SetLine("Unlock Submachine Gun: $" + price, true);
    else if (weaponNameRef == "LMG")
        SetLine("Unlock Light Machine Gun: $" + price, true);
    else
        SetLine("Unlock " + weaponNameRef + ": $" + price, true);
    inWeaponStoreRadius = true;
    storeType = "weapon";
}

void BuyingInGame::EnterAmmoStore() {
    if (!shootingScript) return;
    const int active = state().ActiveWeapon();
    if (active >= 0 && active < int(shootingScript->weaponManager.size()))
        weaponNameRef = shootingScript->weaponManager[std::size_t(active)].name;
    for (std::size_t i = 0; i < storeEntries.size(); ++i) {
        if (storeEntries[i].weaponName != weaponNameRef) continue;
        weaponIndex = int(i);
        // The ammo store charges a multiple of the weapon store's price for the same amount: a
        // price of 100 and a multiple of 2 give 200.
        ammoPriceRef = ammoStorePriceMultiple * storeEntries[i].ammoPrice;
        ammoAmountRef = storeEntries[i].ammoAmount;
    }
    // With the knife active the line is still written but kept hidden.
    SetLine(weaponNameRef + " ammo: $" + std::to_string(ammoPriceRef), weaponNameRef != "Knife");
    inWeaponStoreRadius = true;
    storeType = "ammo";
}

void BuyingInGame::OnTriggerExit(const Collision& other) {
    if (!isOwner() || (other.tag != "WeaponStore" && other.tag != "AmmoStore")) return;
    currentWeaponStore = nullptr;
    currentStoreObject_ = ObjectRef();
    if (weaponStoresTMP) weaponStoresTMP->shown = false;
    inWeaponStoreRadius = false;
}

// ---------------------------------------------------------------- buying

// The only reason a store refuses is money: say how much is missing.
std::string BuyingInGame::RefusalText(int price, int money) {
    // Widening the price first makes the subtraction 64-bit, so it cannot overflow int. A price of
    // 500 with 320 in hand reports 180.
    return "Not enough money: $" + ui::FormatNumber(std::int64_t(price) - money) + " more needed";
}

void BuyingInGame::Refuse(int price) {
    sound_.Play(engine(), "Buzzer");
    // The hook is optional; without one, the buzzer is the whole response.
    if (auto& show = ItemHooks::Of(engine()).showPurchaseRefused)
        show(RefusalText(price, state().Money()));
}

void BuyingInGame::PurchaseAttempt() {
    if (!isOwner() || !inWeaponStoreRadius || !playerScore || !shootingScript) return;
    if (weaponIndex < 0 || weaponIndex >= int(shootingScript->weaponManager.size())) return;
    if (storeType == "weapon" && !Unlocked(weaponIndex)) {
        // Payment comes before the unlock, so a refused payment returns with the weapon still
        // locked.
        if (!playerScore->RemoveMoney(weaponPriceRef)) {
            Refuse(weaponPriceRef);
            return;
        }
        shootingScript->weaponManager[std::size_t(weaponIndex)].unlocked = true;
        // The next press in this store now takes the ammo branch, so the line has to change to the
        // ammo price at once.
        SetLine(weaponNameRef + " ammo: $" + std::to_string(ammoPriceRef), true);
        sound_.Play(engine(), "Purchase");
    } else if (storeType == "weapon" || storeType == "ammo") {
        if (!playerScore->RemoveMoney(ammoPriceRef)) {
            Refuse(ammoPriceRef);
            return;
        }
        shootingScript->AddAmmo(weaponIndex, ammoAmountRef);
        sound_.Play(engine(), "Purchase");
    }
}

}  // namespace quarrow
