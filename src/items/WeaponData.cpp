/*
 * Reads the weapons file into one WeaponsData and checks it on the way, so a bad value stops the
 * load. LoadWeaponsData runs the weapon list first, because the price list is checked against it
 * and stored in its order. The tuning sections follow and do not depend on it. WeaponsDataOf loads
 * on the first request and then hands out the engine's copy. Code after a Fail call relies on it
 * not returning.
 */
#include "items/WeaponData.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"

namespace quarrow {
namespace {

bool IsWeaponName(std::string_view name) {
    return std::find(std::begin(kWeaponNames), std::end(kWeaponNames), name) !=
           std::end(kWeaponNames);
}

int NonNegativeInt(const DataTable& t, std::string_view key) {
    const int v = t.Int(key);
    if (v < 0) t.Fail(key, "must be 0 or more");
    return v;
}

std::optional<EffectKind> ReadEffect(const DataTable& t, std::string_view key) {
    // A missing key means the weapon has no such effect, while a name that is present but unknown
    // is an error.
    if (!t.Has(key)) return std::nullopt;
    const std::optional<EffectKind> kind = EffectKindNamed(t.String(key));
    if (!kind)
        t.Fail(key,
               "expected one of MuzzleFlash, BulletTrail, Blood, BodyImpact, WallImpact, "
               "Explosion, Smoke");
    return kind;
}

WeaponEntryData ReadWeapon(const DataTable& t) {
    WeaponEntryData out;
    Weapons& w = out.weapon;
    w.name = t.String("name");
    if (!IsWeaponName(w.name))
        t.Fail("name", fmt::format("\"{}\" is not one of the twelve weapon names", w.name));
    // Damage and range may be 0, but the rate must be above it.
    w.damage = t.NonNegativeFloat("damage");
    w.rateOfFire = t.PositiveFloat("rate");
    w.range = t.NonNegativeFloat("range");
    w.ammo = NonNegativeInt(t, "ammo");
    w.unlocked = t.Bool("unlocked");
    w.upgradable = t.Bool("upgradable");
    w.muzzleFlash = ReadEffect(t, "flash");
    w.bulletTrail = ReadEffect(t, "trail");
    out.model = ReadBoxes(t, "model");
    if (t.Has("muzzle")) out.muzzle = t.Vec3("muzzle");
    return out;
}

void ReadWeapons(const DataTable& root, WeaponsData& out) {
    const std::vector<DataTable> list = root.Tables("weapons");
    // This test must come first: front() below needs at least one entry in both lists.
    if (list.empty()) root.Fail("weapons", "the weapon list is empty");
    if (list.size() > std::size_t(kMaxWeapons))
        root.Fail("weapons", fmt::format("at most {} weapons (the player's weapon slots), found {}",
                                         kMaxWeapons, list.size()));
    for (const DataTable& t : list) {
        WeaponEntryData entry = ReadWeapon(t);
        // Compares with the entries kept so far, so the failure is reported on the second of two
        // equal names.
        for (const WeaponEntryData& earlier : out.weapons)
            if (earlier.weapon.name == entry.weapon.name)
                t.Fail("name", fmt::format("\"{}\" is listed twice", entry.weapon.name));
        out.weapons.push_back(std::move(entry));
    }
    // ConfigureShooting shows the model of entry 0 at the start, so this place in the list has a
    // meaning.
    if (out.weapons.front().weapon.name != "Pistol")
        list.front().Fail("name", "the first weapon must be the \"Pistol\" (equipped at respawn)");
}

void ReadPrices(const DataTable& root, WeaponsData& out) {
    // Two passes make the lists match both ways: no price without a weapon, then no weapon without
    // a price.
    const DataTable prices = root.Table("prices");
    for (const std::string& key : prices.Keys()) {
        const bool listed = std::any_of(out.weapons.begin(), out.weapons.end(),
                                        [&](const auto& w) { return w.weapon.name == key; });
        if (!listed) prices.Fail(key, "a price for a weapon that is not in the weapon list");
    }
    for (const WeaponEntryData& w : out.weapons) {
        if (!prices.Has(w.weapon.name))
            prices.Fail(w.weapon.name, "every weapon of the list needs a row in the price list");
        const DataTable row = prices.Table(w.weapon.name);
        // Added in weapon order, not file order, so row i prices weapon i. Weapons Pistol, Knife
        // with price rows Knife, Pistol still give Pistol first.
        out.storeEntries.push_back({w.weapon.name, NonNegativeInt(row, "weapon"),
                                    NonNegativeInt(row, "ammo"), NonNegativeInt(row, "amount")});
    }
}

void ReadShooting(const DataTable& t, ShootingData& s) {
    // The two reductions are divisors in RaycastProjectile, so 0 must be refused.
    s.friendlyFireReduction = t.PositiveFloat("friendly_fire_reduction");
    s.shotgunFriendlyFireReduction = t.PositiveFloat("shotgun_friendly_fire_reduction");
    // Both 0 and 1 pass here, and ShotgunOffsets gives no rays for them.
    s.numShotgunProjectiles = NonNegativeInt(t, "shotgun_projectiles");
    s.shotgunSpread = t.NonNegativeFloat("shotgun_spread");
    s.rocketSpeed = t.PositiveFloat("rocket_speed");
    s.grenadeThrowForce = t.NonNegativeFloat("grenade_throw_force");
    s.launchedGrenadeThrowForce = t.NonNegativeFloat("launched_grenade_throw_force");
    s.grenadeThrowPoint = t.Vec3("grenade_throw_point");
    s.weaponHolder = t.Vec3("weapon_holder");
}

AmmoRange ReadRange(const DataTable& t, std::string_view key) {
    const glm::vec2 v = t.Vec2(key);
    // Equal ends are allowed: [5, 5] passes, while [5, 3] and [-1, 3] fail.
    if (v.x < 0.0f || v.y < v.x) t.Fail(key, "expected [min, max] with 0 <= min <= max");
    return {v.x, v.y};
}

void ReadPowerUps(const DataTable& t, PowerUpData& p) {
    p.percentDamageIncrease = t.PositiveFloat("percent_damage_increase");
    p.percentRateFireIncrease = t.PositiveFloat("percent_rate_fire_increase");
    p.numTriesBeforeDefaultPistol = NonNegativeInt(t, "num_tries_before_default_pistol");
    p.maxHealthUpgrade = NonNegativeInt(t, "max_health_upgrade");
    p.maximumHealthAllowed = NonNegativeInt(t, "maximum_health_allowed");
    p.minMoney = NonNegativeInt(t, "min_money");
    p.maxMoney = NonNegativeInt(t, "max_money");
    // With 10 and 41 the highest whole amount is 40; 10 and 10 would leave nothing to pick.
    if (p.maxMoney <= p.minMoney) t.Fail("max_money", "must be above min_money (it is excluded)");
    p.pistol = ReadRange(t, "pistol_ammo");
    p.smg = ReadRange(t, "smg_ammo");
    p.shotgun = ReadRange(t, "shotgun_ammo");
    p.rifle = ReadRange(t, "rifle_ammo");
    p.lmg = ReadRange(t, "lmg_ammo");
    p.grenadeLauncher = ReadRange(t, "grenade_launcher_ammo");
    p.rocket = ReadRange(t, "rocket_ammo");
    p.grenade = ReadRange(t, "grenade_ammo");
    p.mine = ReadRange(t, "mine_ammo");
}

}  // namespace

std::optional<EffectKind> EffectKindNamed(std::string_view name) {
    // Names must match exactly, case included. A new kind belongs in ReadEffect's message as well,
    // which lists them by hand.
    static constexpr std::pair<std::string_view, EffectKind> kKinds[] = {
        {"MuzzleFlash", EffectKind::MuzzleFlash},
        {"BulletTrail", EffectKind::BulletTrail},
        {"Blood", EffectKind::Blood},
        {"BodyImpact", EffectKind::BodyImpact},
        {"WallImpact", EffectKind::WallImpact},
        {"Explosion", EffectKind::Explosion},
        {"Smoke", EffectKind::Smoke}};
    for (const auto& [n, k] : kKinds)
        if (n == name) return k;
    return std::nullopt;
}

WeaponsData LoadWeaponsData(const std::filesystem::path& file) {
    const DataTable root = DataFile::Load(file).root();
    WeaponsData out;
    ReadWeapons(root, out);
    ReadPrices(root, out);
    ReadShooting(root.Table("Shooting"), out.shooting);
    const DataTable buying = root.Table("BuyingInGame");
    out.ammoStorePriceMultiple = NonNegativeInt(buying, "ammo_store_price_multiple");
    ReadPowerUps(root.Table("PowerUps"), out.powerUps);
    return out;
}

const WeaponsData& WeaponsDataOf(Engine& engine) {
    if (const WeaponsData* d = engine.Get<WeaponsData>()) return *d;
    // The file is loaded before Provide is called, so a load that throws leaves no service behind
    // and the next request tries again.
    return engine.Provide(std::make_unique<WeaponsData>(LoadWeaponsData(DataPath("weapons.toml"))));
}

}  // namespace quarrow
