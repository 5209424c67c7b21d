// Shooting: attach, the per-frame update, the rate-of-fire and empty-click waits, switching,
// the reset at a respawn, and the small operations the stores and touch controls call.
#include "items/Shooting.h"

#include <algorithm>

#include "items/BuyingInGame.h"
#include "items/PowerUps.h"
#include "match/InGameManager.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHooks.h"
#include "player/PlayerInput.h"
#include "player/PlayerMovement.h"
#include "player/PlayerRef.h"
#include "player/PlayerScore.h"
#include "player/PlayerSliders.h"

namespace quarrow {
namespace {
// Placeable items and thrown explosives leave the hands when the last one is gone.
bool HiddenWhenEmpty(std::string_view name) {
    // Matches the exact names of the weapon list. Other weapons, such as the Knife or an empty
    // Pistol, stay visible at 0 ammunition.
    return name == "Grenade" || name == "Mine" || name == "Sentry Gun" || name == "Barricade";
}

// A weapon that fires with no ammunition falls back to this wait (1 / rate of fire).
constexpr float kMinRateOfFire = 0.01f;
}  // namespace

void Shooting::Awake() {
    GameObject& o = gameObject();
    if (!playerRef) playerRef = o.GetComponent<PlayerRef>();
    if (!playerHealth) playerHealth = o.GetComponent<PlayerHealth>();
    if (!playerSlidersScript) playerSlidersScript = o.GetComponent<PlayerSliders>();
    if (!playerMovement) playerMovement = o.GetComponent<PlayerMovement>();
    if (!playerScore) playerScore = o.GetComponent<PlayerScore>();
    if (!powerups) powerups = o.GetComponent<PowerUps>();
}

void Shooting::Start() {
    UpdateControls();
}

// Caches the bindings and the mouse-aim choice, so a changed setting takes effect here only after
// this runs again.
void Shooting::UpdateControls() {
    controls = Tools::loadControls(engine().settings());
    aimWithMouse = MouseAimOn(engine());
}

// Every peer records the list's starting values, because ResetWeapons restores from them. Only the
// owner copies them into the replicated slots, from which the other peers read ammunition and
// rates.
void Shooting::Attached() {
    sound_.Find(engine());
    UpdateControls();
    for (std::size_t i = 0; i < weaponManager.size() && int(i) < kMaxWeapons; ++i) {
        Weapons& w = weaponManager[i];
        w.initialAmmo = w.ammo;
        w.initialDamage = w.damage;
        w.initialRateOfFire = w.rateOfFire;
        w.initialUnlocked = w.unlocked;
        if (!isOwner()) continue;
        WeaponSlot slot = Slot(int(i));
        slot.SetWeaponInt(int(i));
        slot.SetWeaponAmmo(w.ammo);
        slot.SetWeaponName(w.name);
        slot.SetWeaponLevel(w.level);
        slot.SetWeaponDamage(w.damage);
        slot.SetRateOfFire(w.rateOfFire);
    }
    // The callback reads ActiveWeapon when the trigger arrives, so the weapon fired is the one
    // this peer's copy of the state holds at that moment.
    state().OnShoot = [this] { Shoot(state().ActiveWeapon()); };
}

// An index outside the list or the replicated array gives a view on slot -1; callers test valid()
// before they rely on it.
WeaponSlot Shooting::Slot(int i) {
    if (i < 0 || i >= int(weaponManager.size()) || i >= PlayerState::WeaponArrayLength)
        return WeaponSlot(state(), -1);
    return state().WeaponArray(i);
}

int Shooting::WeaponIndex(std::string_view name) const {
    for (std::size_t i = 0; i < weaponManager.size(); ++i)
        if (weaponManager[i].name == name) return int(i);
    return -1;
}

// ---------------------------------------------------------------- every frame

void Shooting::Update() {
    // Comes before the owner check so that other players' models and aim lines are updated on this
    // peer too.
    ShowWeaponModels();
    if (!isOwner()) return;
    if (const InputState* in = engine().Get<InputState>()) {
        if (BindingDown(*in, controls, "nextP1")) SwitchWeapons(1);
        if (BindingDown(*in, controls, "previousP1")) SwitchWeapons(-1);
        // On a keyboard the buy key also picks up the own barricade (outside a store).
        const BuyingInGame* buying = gameObject().GetComponent<BuyingInGame>();
        if (touchingBarricade && BindingDown(*in, controls, "buyP1") &&
            !(buying && buying->inWeaponStoreRadius))
            PickUpBarricade();
    }
    HandleFireInput();
    // Runs each frame so that the button also disappears when the touched barricade has been
    // destroyed and its reference has gone empty.
    UpdatePickUpButton();
}

void Shooting::ShowWeaponModels() {
    const int active = state().ActiveWeapon();
    for (std::size_t i = 0; i < weaponManager.size(); ++i) {
        GameObject* model = weaponManager[i].weaponModel.get();
        if (!model) continue;
        bool shown = int(i) == active;
        if (shown && HiddenWhenEmpty(weaponManager[i].name) && Slot(int(i)).WeaponAmmo() <= 0)
            shown = false;
        if (model->activeSelf() != shown) model->SetActive(shown);
    }
    // The aim line follows the equipped weapon's muzzle, on every copy of the player.
    GameObject* laser = laserPointer.get();
    if (!laser) return;
    GameObject* muzzle = active >= 0 && active < int(weaponMuzzles.size())
                             ? weaponMuzzles[std::size_t(active)].get()
                             : nullptr;
    if (muzzle) laser->transform().SetPosition(muzzle->transform().position());
    if (laser->activeSelf() != (muzzle != nullptr)) laser->SetActive(muzzle != nullptr);
}

bool Shooting::IsLocalPlayerDead() {
    return state().IsDead() || state().PlayerHealth() <= 0.0f;
}

// A held button fires again as soon as canFire reopens, so the rate of fire alone paces the shots.
// The key, the mouse and the touch button are equivalent here.
void Shooting::HandleFireInput() {
    if (IsLocalPlayerDead() || !canFire) return;
    const InputState* in = engine().Get<InputState>();
    const bool held = (in && BindingHeld(*in, controls, "shootP1")) ||
                      (in && aimWithMouse && MouseShootHeld(*in)) ||
                      (shootingMobile && shootingMobile->shootButtonDown);
    if (!held) return;
    WeaponSlot slot = ActiveSlot();
    if (!slot.valid() || slot.WeaponName().empty()) return;
    // The knife is tested before ammunition, so it strikes whatever its slot's count is.
    if (slot.WeaponName() == "Knife") {
        Fire(true);
    } else if (slot.WeaponAmmo() > 0) {
        Fire(false);
    } else if (canPlayNoAmmoSound) {
        StartRoutine(EmptyClickWait());
    }
}

// canFire closes here and reopens only at the end of RateOfFireWait; without it a held button
// would send a shot every frame.
void Shooting::Fire(bool knife) {
    if (knife && playerMovement) playerMovement->KnifeAttack();
    state().Shoot();
    canFire = false;
    StartRoutine(RateOfFireWait());
}

float Shooting::ActiveRateOfFire() {
    // The floor keeps the waits from dividing by zero: a rate of 5 waits 0.2 s, while a rate of 0
    // becomes 0.01 and waits 100 s.
    return std::max(ActiveSlot().RateOfFire(), kMinRateOfFire);
}

Routine Shooting::RateOfFireWait() {
    if (auto& hook = ItemHooks::Of(engine()).rateOfFireAnimation) hook();
    // The length is fixed when the wait begins. Switching weapons during it neither shortens nor
    // cancels it, so the new weapon has to sit out the old one's wait.
    co_await Wait{1.0f / ActiveRateOfFire()};
    canFire = true;
}

// Uses its own flag and leaves canFire alone, so after an empty click the player can switch to a
// loaded weapon and fire at once.
Routine Shooting::EmptyClickWait() {
    sound_.Play(engine(), "NoAmmo");
    canPlayNoAmmoSound = false;
    co_await Wait{1.0f / ActiveRateOfFire()};
    canPlayNoAmmoSound = true;
}

void Shooting::ShootPistolMobile() {
    if (!isOwner() || ActiveSlot().WeaponName() != "Pistol") return;
    if (ActiveSlot().WeaponAmmo() <= 0)
        sound_.Play(engine(), "NoAmmo");
    else
        state().Shoot();
}

// ---------------------------------------------------------------- switching, ammunition, reset

void Shooting::SwitchWeapons(int step) {
    const int n = int(weaponManager.size());
    if (n == 0) return;
    const bool allUnlocked = std::all_of(weaponManager.begin(), weaponManager.end(),
                                         [](const Weapons& w) { return w.unlocked; });
    SettingsStore& store = engine().settings();
    // The stored value keeps the achievement from being announced again on later switches. The
    // test runs when the player switches, not at the moment of the last unlock.
    if (allUnlocked && store.GetInt("equipWeapons") != 1) {
        store.SetInt("equipWeapons", 1);
        if (auto& hook = PlayerHooks::Of(engine()).addAchievement)
            hook("Equipped all weapons in one game");
        Log::Info("Player unlocked all weapons");
    }
    int a = state().ActiveWeapon();
    // The bound ends the search when no weapon is unlocked, leaving the active one unchanged. If
    // only the current weapon is unlocked, the search comes round to it again.
    for (int tries = 0; tries < 100; ++tries) {
        // With 4 weapons, stepping +1 from 3 gives 4 and wraps to 0; stepping -1 from 0 gives -1,
        // which the next line turns into 3.
        a = a + step >= n ? 0 : a + step;
        if (a < 0) a = n - 1;
        if (!weaponManager[std::size_t(a)].unlocked) continue;
        state().SetActiveWeapon(a);
        return;
    }
}

// Adds to the current count with no upper limit; an index without a slot is ignored.
void Shooting::AddAmmo(int weapon, int ammoAmount) {
    WeaponSlot slot = Slot(weapon);
    if (slot.valid()) slot.SetWeaponAmmo(slot.WeaponAmmo() + ammoAmount);
}

void Shooting::ResetWeapons() {
    for (std::size_t i = 0; i < weaponManager.size(); ++i) {
        Weapons& w = weaponManager[i];
        // Unlock flags live in each peer's own list and are not written to the slots, so this is
        // done before the owner check.
        w.unlocked = w.initialUnlocked;
        if (!isOwner()) continue;
        WeaponSlot slot = Slot(int(i));
        slot.SetWeaponAmmo(w.initialAmmo);
        slot.SetWeaponDamage(w.initialDamage);
        slot.SetRateOfFire(w.initialRateOfFire);
        // The level returns to 1, whereas ammunition, damage and rate return to the values
        // recorded in Attached.
        slot.SetWeaponLevel(1);
    }
    // Entry 0 is selected because the weapon in hand may just have been locked again.
    if (isOwner()) state().SetActiveWeapon(0);
}

}  // namespace quarrow
