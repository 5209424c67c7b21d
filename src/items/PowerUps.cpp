/*
 * Gives the owning player the reward for each power-up touched. OnTriggerEnter filters contacts
 * and Collect chooses the reward by the power-up's name, then counts most of them as statistics.
 * Weapon rewards change the list and slots held by Shooting, player rewards change the replicated
 * state or the saved settings, and SpawnPowerUpText announces the result. Rewards that have
 * nothing left to give fall back to money or ammunition, so several of these methods call each
 * other.
 */
#include "items/PowerUps.h"

#include <algorithm>
#include <cmath>

#include "items/Shooting.h"
#include "netmodel/Events.h"
#include "netmodel/PlayerName.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/model/WorldMarkers.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHooks.h"
#include "player/PlayerRef.h"
#include "player/PlayerScore.h"
#include "player/PlayerSliders.h"
#include "progression/StatWrites.h"

namespace quarrow {
namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";

// Makes a spawned copy match its template: "Ammo(Clone)" becomes "Ammo", and a name without the
// suffix is returned unchanged.
std::string_view TemplateOf(std::string_view name) {
    if (name.ends_with(kCloneSuffix)) name.remove_suffix(kCloneSuffix.size());
    return name;
}

// A whole number of rounds from [min, max], both ends possible, cut toward zero.
int DrawAmount(const AmmoRange& r) {
    return int(Random::Range(r.min, r.max));
}

// Guns whose upgrade raises damage and rate of fire; the others gain the level only.
bool UpgradesGun(std::string_view name) {
    return name == "Pistol" || name == "Shotgun" || name == "Rifle" || name == "SMG";
}

// Draws that cannot succeed keep drawing; this many give up (a list that offers nothing).
constexpr int kMaxDraws = 10000;
}  // namespace

// References that are already set are kept. One that is not found on this object stays empty,
// which is why the methods below test before use.
void PowerUps::Awake() {
    GameObject& o = gameObject();
    if (!playerRef) playerRef = o.GetComponent<PlayerRef>();
    if (!playerCharacterScript) playerCharacterScript = o.GetComponent<PlayerCharacter>();
    if (!playerHealthScript) playerHealthScript = o.GetComponent<PlayerHealth>();
    if (!playerSlidersScript) playerSlidersScript = o.GetComponent<PlayerSliders>();
    if (!playerScore) playerScore = o.GetComponent<PlayerScore>();
    if (!shootingScript) shootingScript = o.GetComponent<Shooting>();
}

void PowerUps::Start() {
    sound_.Find(engine());
    playerName = LocalPlayerName(engine());
    // There is one text colour per weapon level, so five colours make 5 the top level. With no
    // colours maxWeaponLevel keeps the value it had.
    if (playerSlidersScript && !playerSlidersScript->textColor.empty())
        maxWeaponLevel = float(playerSlidersScript->textColor.size());
}

// Copies the tuning numbers only. The top weapon level is not among them; Start takes it from the
// sliders.
void PowerUps::Configure(const PowerUpData& d) {
    percentDamageIncrease = d.percentDamageIncrease;
    percentRateFireIncrease = d.percentRateFireIncrease;
    numTriesBeforeDefaultPistol = d.numTriesBeforeDefaultPistol;
    maxHealthUpgrade = d.maxHealthUpgrade;
    maximumHealthAllowed = d.maximumHealthAllowed;
    minMoney = d.minMoney;
    maxMoney = d.maxMoney;
    pistolAmmoMinMax = d.pistol;
    smgAmmoMinMax = d.smg;
    shotgunAmmoMinMax = d.shotgun;
    rifleAmmoMinMax = d.rifle;
    lmgAmmoMinMax = d.lmg;
    grenadeLauncherAmmoMinMax = d.grenadeLauncher;
    rocketAmmoMinMax = d.rocket;
    grenadeAmmoMinMax = d.grenade;
    mineAmmoMinMax = d.mine;
}

// Zero also stands for a missing Shooting component, so a caller that has ruled out zero may use
// shootingScript without another test.
int PowerUps::WeaponCount() const {
    return shootingScript ? int(shootingScript->weaponManager.size()) : 0;
}

bool PowerUps::Unlocked(int i) const {
    return shootingScript && i >= 0 && i < WeaponCount() &&
           shootingScript->weaponManager[std::size_t(i)].unlocked;
}

void PowerUps::AddStatistic(std::string_view key) {
    AddStat(engine().settings(), key, 1);
}

void PowerUps::SpawnPowerUpText(const std::string& input) {
    sound_.Play(engine(), "Upgrade");
    SpawnPowerUpTextEvent e;
    e.message = input;
    e.Send(engine());
}

// ---------------------------------------------------------------- collecting

bool PowerUps::AlreadyCollected(GameObject& powerup) {
    // References to destroyed power-ups are dropped first, so the list holds only touched ones
    // that still exist and does not grow all game.
    std::erase_if(collected_, [](const ObjectRef& r) { return !r; });
    const ObjectRef ref(&powerup);
    if (std::find(collected_.begin(), collected_.end(), ref) != collected_.end()) return true;
    collected_.push_back(ref);
    return false;
}

void PowerUps::OnTriggerEnter(const Collision& other) {
    // Ownership is tested before the power-up is recorded, so a contact seen for another peer's
    // player leaves no entry here.
    if (other.tag != "Powerup" || !other.gameObject || !isOwner()) return;
    // A player with more than one collider touches a power-up more than once: it counts once.
    if (AlreadyCollected(*other.gameObject)) return;
    Collect(other.name);
}

// Tests ownership itself because it can be called without a contact. A name that matches no branch
// gives nothing.
void PowerUps::Collect(std::string_view powerupName) {
    if (!isOwner()) return;
    const std::string_view name = TemplateOf(powerupName);
    if (name == "WeaponUpgrade") {
        GenerateRandomInt("Upgrade");
        AddStatistic("upgradePowerup");
    } else if (name == "Ammo") {
        GenerateRandomInt("Ammo");
        AddStatistic("ammoPowerup");
    } else if (name == "RandomWeapon") {
        UnlockRandomWeapon();
        AddStatistic("randomWeaponPowerup");
    } else if (name == "CharacterFound") {
        CharacterFound();
    } else if (name == "Shield") {
        const float maxShield = playerHealthScript ? playerHealthScript->maxShieldHealth : 0.0f;
        // With the shield already full the player gets money, and neither shieldPowerup nor
        // moneyPowerup is counted.
        if (state().ShieldHealth() < maxShield) {
            Shield();
            AddStatistic("shieldPowerup");
        } else {
            AddMoney();
        }
    } else if (name == "Money") {
        AddMoney();
        AddStatistic("moneyPowerup");
    } else if (name == "SentryGun") {
        SentryGun();
        AddStatistic("sentryGunPowerup");
    } else if (name == "HealthUpgrade") {
        CollectHealthUpgrade();
    }
    // PowerupBehaviour.PickedUp does nothing; the host removes the object on its own contact.
}

// Raises the limit while it is below maximumHealthAllowed, then heals, then pays. With 200 allowed
// and steps of 25, a limit of 175 becomes 200; at 200 a player with 150 health is healed to 200,
// and one at full health gets money. Only the first two reach the statistic at the end.
void PowerUps::CollectHealthUpgrade() {
    const float maxHealth = playerHealthScript ? playerHealthScript->maxHealth : 0.0f;
    if (maxHealth < float(maximumHealthAllowed)) {
        MaxHealthUpgrade();
    } else if (state().PlayerHealth() < maxHealth) {
        state().SetPlayerHealth(maxHealth);
        SpawnPowerUpText(playerName + " healed up");
    } else {
        AddMoney();
        Log::Info("Already max health and maximum boosts allowed");
        return;
    }
    AddStatistic("healthPowerup");
}

// ---------------------------------------------------------------- weapons

void PowerUps::GenerateRandomInt(std::string_view powerup) {
    const int n = WeaponCount();
    if (n == 0) return;
    if (powerup != "Ammo" && powerup != "Upgrade") {
        Log::Warning("Error with random int generation, probably a spelling error");
        return;
    }
    // Any index will do here, locked or not, since Ammo draws again by itself.
    if (powerup == "Ammo") {
        Ammo(Random::Range(0, n));
        return;
    }
    const auto& list = shootingScript->weaponManager;
    const int maxLevel = int(maxWeaponLevel);
    int u = 0, m = 0;  // unlocked upgradable weapons, and those of them at the top level
    for (int i = 0; i < n; ++i) {
        if (!list[std::size_t(i)].upgradable || !list[std::size_t(i)].unlocked) continue;
        ++u;
        if (shootingScript->Slot(i).WeaponLevel() >= maxLevel) ++m;
    }
    // With nothing left to upgrade (also with nothing upgradable at all) the draw is money.
    if (m == u) {
        Log::Info("User maxed all possible weapons");
        AddMoney();
        return;
    }
    // Drawing again until an entry qualifies gives the qualifying weapons equal chances. Say the
    // top level is 5 and the unlocked upgradable weapons are Pistol 2, Rifle 5 and SMG 3: u is 3
    // and m is 1, so a drawn Pistol is passed over and the SMG is upgraded. Once the SMG reaches
    // 5, m is 2 and the Pistol qualifies.
    for (int draws = 0; draws < kMaxDraws; ++draws) {
        const int i = Random::Range(0, n);
        if (!list[std::size_t(i)].upgradable || !list[std::size_t(i)].unlocked) continue;
        if (shootingScript->Slot(i).WeaponLevel() >= maxLevel) continue;
        // The Pistol is upgraded only once it is the last weapon below the top level.
        if (list[std::size_t(i)].name != "Pistol" || u == m + 1) {
            UpgradeWeapon(i);
            return;
        }
    }
}

// Checks the index but not the level: GenerateRandomInt has already left out weapons at the top,
// and another caller must do the same.
void PowerUps::UpgradeWeapon(int i) {
    if (!shootingScript || i < 0 || i >= WeaponCount()) return;
    WeaponSlot slot = shootingScript->Slot(i);
    const std::string& name = shootingScript->weaponManager[std::size_t(i)].name;
    const int level = slot.WeaponLevel() + 1;
    slot.SetWeaponLevel(level);
    if (UpgradesGun(name)) {
        // Despite their names these are factors, not percentages, and they compound: 1.2 turns a
        // damage of 20 into 24, then 28.8 at the next upgrade.
        slot.SetWeaponDamage(percentDamageIncrease * slot.WeaponDamage());
        slot.SetRateOfFire(percentRateFireIncrease * slot.RateOfFire());
    }
    const bool plural = name == "Grenade" || name == "Mine";
    SpawnPowerUpText(playerName + "'s " + name + (plural ? "s are now level " : " is now level ") +
                     std::to_string(level));
    SettingsStore& store = engine().settings();
    // The level is whole and the limit a float, hence the tolerance instead of an exact
    // comparison. The saved flag limits the achievement to the first weapon that gets there, and
    // it is set even when no hook is installed.
    if (std::abs(float(level) - maxWeaponLevel) <= 0.1f && store.GetInt("maxWeaponUpgrade") == 0) {
        store.SetInt("maxWeaponUpgrade", 1);
        if (auto& hook = PlayerHooks::Of(engine()).addAchievement)
            hook("Upgrade a weapon to the max level");
        Log::Info("Got weapon upgrade achievement");
    }
}

// Returns null for a name without a range. The Pistol is one of these, as Ammo uses its range
// directly.
const AmmoRange* PowerUps::AmmoRangeFor(std::string_view w) const {
    if (w == "SMG") return &smgAmmoMinMax;
    if (w == "Shotgun") return &shotgunAmmoMinMax;
    if (w == "Rifle") return &rifleAmmoMinMax;
    if (w == "LMG") return &lmgAmmoMinMax;
    if (w == "Grenade") return &grenadeAmmoMinMax;
    if (w == "Grenade Launcher") return &grenadeLauncherAmmoMinMax;
    if (w == "Rocket Launcher") return &rocketAmmoMinMax;
    if (w == "Mine") return &mineAmmoMinMax;
    return nullptr;
}

// The index must lie inside the weapon list, because the entry's name is read before Unlocked
// checks any bounds.
void PowerUps::Ammo(int randomInt) {
    if (!shootingScript || WeaponCount() == 0) return;
    // Draws that land on weapons without ammunition try again; after more than
    // numTriesBeforeDefaultPistol of them the Pistol (entry 0) gets the ammunition.
    for (int draws = 0; draws < kMaxDraws; ++draws, randomInt = Random::Range(0, WeaponCount())) {
        // With a limit of 3, draws one to three are tried as usual and the fourth goes to the
        // Pistol. The count starts over whenever a draw lands on a usable weapon.
        ++numTimesAmmoCalled;
        if (numTimesAmmoCalled > numTriesBeforeDefaultPistol) {
            const int amount = DrawAmount(pistolAmmoMinMax);
            shootingScript->AddAmmo(0, amount);
            SpawnPowerUpText(playerName + " picked up " + std::to_string(amount) + " " +
                             shootingScript->weaponManager[0].name + " rounds");
            numTimesAmmoCalled = 0;
            return;
        }
        const std::string& name = shootingScript->weaponManager[std::size_t(randomInt)].name;
        if (!Unlocked(randomInt) || name == "Knife" || name == "Sentry Gun" ||
            name == "Barricade" || name == "Pistol")
            continue;
        numTimesAmmoCalled = 0;
        const AmmoRange* range = AmmoRangeFor(name);
        // Reached when the weapon list holds a name that AmmoRangeFor does not know. The pickup
        // then gives nothing, so a new weapon with ammunition needs an entry there.
        if (!range) {
            Log::Warning(name + " is undefined, probably a spelling error");
            return;
        }
        const int amount = DrawAmount(*range);
        shootingScript->AddAmmo(randomInt, amount);
        // The general wording, such as "30 SMG rounds", is replaced below for weapons whose
        // ammunition has its own word.
        std::string what = " " + name + " rounds";
        if (name == "Grenade") what = " grenades";
        if (name == "Grenade Launcher") what = " launchable grenades";
        if (name == "Rocket Launcher") what = " rockets";
        if (name == "Mine") what = " mines";
        SpawnPowerUpText(playerName + " picked up " + std::to_string(amount) + what);
        return;
    }
}

void PowerUps::UnlockRandomWeapon() {
    const int n = WeaponCount();
    if (n == 0) return;
    auto& list = shootingScript->weaponManager;
    for (int draws = 0; draws < kMaxDraws; ++draws) {
        // At least one locked entry is what lets the stepping loop below end. Stepping also
        // favours a locked entry that follows unlocked ones: with five entries of which 2 and 4
        // are locked, draws of 0, 1 and 2 all reach entry 2, and only a draw of 3 reaches entry 4.
        const int locked = int(
            std::count_if(list.begin(), list.end(), [](const Weapons& w) { return !w.unlocked; }));
        if (locked == 0) {
            GenerateRandomInt("Ammo");
            return;
        }
        // The last entry is never drawn directly, only reached by stepping on.
        int a = Random::Range(0, n - 1);
        while (list[std::size_t(a)].unlocked) a = (a + 1) % n;
        if (list[std::size_t(a)].name == "Sentry Gun") {
            // The sentry gun comes only from its own power-up.
            if (locked == 1) {
                // The sentry gun is the last locked entry, so drawing again could never find
                // another.
                GenerateRandomInt("Ammo");
                return;
            }
            continue;
        }
        // Sets the flag only; this reward adds no ammunition.
        list[std::size_t(a)].unlocked = true;
        SpawnPowerUpText(playerName + " Unlocked " + list[std::size_t(a)].name);
        return;
    }
}

// Unlocking again is harmless, so a second pickup simply adds one more to the ammunition.
void PowerUps::SentryGun() {
    if (!shootingScript) return;
    for (std::size_t i = 0; i < shootingScript->weaponManager.size(); ++i) {
        if (shootingScript->weaponManager[i].name != "Sentry Gun") continue;
        shootingScript->weaponManager[i].unlocked = true;
        shootingScript->AddAmmo(int(i), 1);
    }
    SpawnPowerUpText(playerName + " picked up a Sentry Gun");
}

// ---------------------------------------------------------------- the player

std::vector<std::string> PowerUps::CostumeNames() const {
    std::vector<std::string> names;
    if (playerCharacterScript)
        for (const Costumes& c : playerCharacterScript->costumes) names.push_back(c.name);
    return names;
}

// Each costume has its own saved flag, the costume's name followed by "Found", so finds carry over
// between games.
void PowerUps::CharacterFound() {
    SettingsStore& store = engine().settings();
    const std::vector<std::string> names = CostumeNames();
    // True for an empty list as well, which sends a player without costumes to the money branch
    // and keeps the draw below from indexing an empty list.
    const bool allFound = std::all_of(names.begin(), names.end(), [&](const std::string& n) {
        return store.GetInt(n + "Found") == 1;
    });
    if (allFound) {
        AddMoney();
        Log::Info("Already found all characters, adding money instead");
        return;
    }
    std::string name;
    do {
        name = names[std::size_t(Random::Range(0, int(names.size())))];
        Log::Info("randomCharacter: " + name);
    } while (store.GetInt(name + "Found") != 0);
    // Saving the flag is what takes this costume out of later draws.
    store.SetInt(name + "Found", 1);
    SpawnPowerUpText(playerName + " found " + name);
    if (auto& hook = PlayerHooks::Of(engine()).addAchievement) hook("Found " + name);
}

// Refills health along with the shield, so a hurt player gains both from one pickup.
void PowerUps::Shield() {
    if (playerHealthScript) {
        state().SetPlayerHealth(playerHealthScript->maxHealth);
        state().SetShieldHealth(playerHealthScript->maxShieldHealth);
    }
    SpawnPowerUpText(playerName + " picked up shields");
}

void PowerUps::AddMoney() {
    // Amounts are steps of five: a draw of 7 pays $35.
    const int amount = 5 * Random::Range(minMoney, maxMoney);
    state().SetMoney(state().Money() + amount);
    SpawnPowerUpText(playerName + " found $" + std::to_string(amount));
}

void PowerUps::MaxHealthUpgrade() {
    if (!playerHealthScript) return;
    // The limit is raised first because the bar's range and the refill below both read it. With a
    // step of 25, a limit of 100 becomes 125 and the player's health is set to 125 too, however
    // low it was.
    playerHealthScript->maxHealth += float(maxHealthUpgrade);
    if (playerSlidersScript)
        if (WorldBar* bar = playerSlidersScript->HealthBar())
            bar->maxValue = playerHealthScript->maxHealth;
    state().SetPlayerHealth(playerHealthScript->maxHealth);
    SpawnPowerUpText(playerName + " increased max health");
}

}  // namespace quarrow
