/*
 * Reads the item tables of a data file into plain structs and checks ranges on the way.
 * LoadItemsData hands each table to its reader, and the explosive readers build on shared helpers:
 * a grenade is the common blast values plus a fuse and a body. ItemsDataOf runs the load on first
 * demand and keeps the result with the engine.
 */
#include "items/ItemData.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"

namespace quarrow {
namespace {

// Equal bounds pass, so [2, 2] is accepted, while [2, 1.5] and [-1, 1] fail on the "delay" key.
glm::vec2 Delay(const DataTable& t) {
    const glm::vec2 d = t.Vec2("delay");
    if (d.x < 0.0f || d.y < d.x) t.Fail("delay", "expected [min, max] with 0 <= min <= max");
    return d;
}

BarricadeData ReadBarricade(const DataTable& t) {
    BarricadeData b;
    b.health = t.PositiveFloat("health");
    b.gracePeriod = t.NonNegativeFloat("grace_period");
    b.eightDirections = t.Floats("eight_directions");
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // 0 passes and 360 does not, since it would repeat heading 0.
    for (float d : b.eightDirections)
        if (!(d >= 0.0f && d < 360.0f)) t.Fail("eight_directions", "headings are in [0, 360)");
    b.size = t.Vec2("size");
    if (b.size.x <= 0.0f || b.size.y <= 0.0f) t.Fail("size", "both sides must be above 0");
    b.model = ReadBoxes(t, "model");
    return b;
}

SentryGunData ReadSentryGun(const DataTable& t) {
    SentryGunData s;
    s.health = t.PositiveFloat("health");
    s.gracePeriod = t.NonNegativeFloat("grace_period");
    s.scanSpeed = t.Float("scan_speed");
    s.range = t.PositiveFloat("range");
    s.initialTimeBetweenShots = t.NonNegativeFloat("initial_time_between_shots");
    s.roundChangeShotDelayIncrease = t.NonNegativeFloat("round_change_shot_delay_increase");
    s.damage = t.NonNegativeFloat("damage");
    s.bodyRadius = t.PositiveFloat("body_radius");
    s.pivotHeight = t.Float("pivot_height");
    s.base = ReadBoxes(t, "base");
    s.top = ReadBoxes(t, "top");
    return s;
}

// The values every explosive has.
ExplosiveData ReadExplosive(const DataTable& t, bool booked) {
    ExplosiveData e;
    // Bonus grenades pass booked as false, so their table needs no "weapon" key. The name their
    // kills are booked under is copied from the parent explosive in SpawnAdditionalExplosive.
    if (booked) e.weapon = t.String("weapon");
    e.damage = t.NonNegativeFloat("damage");
    e.radius = t.PositiveFloat("radius");
    e.friendlyDamage = t.NonNegativeFloat("friendly_damage");
    e.explosionForce = t.NonNegativeFloat("explosion_force");
    e.bonus = t.String("bonus", "");
    return e;
}

// A thrown one: a body that slides and slows.
void ReadBody(const DataTable& t, ExplosiveData& e) {
    e.bodyRadius = t.PositiveFloat("body_radius");
    // A missing damping means 0, but a value that is present still has to pass the check.
    e.damping = t.Has("damping") ? t.NonNegativeFloat("damping") : 0.0f;
    e.model = ReadBoxes(t, "model");
}

ExplosiveData ReadGrenade(const DataTable& t, bool booked) {
    ExplosiveData e = ReadExplosive(t, booked);
    e.delay = Delay(t);
    e.maxY = t.Float("max_y");
    ReadBody(t, e);
    return e;
}

ExplosiveData ReadMine(const DataTable& t) {
    ExplosiveData e = ReadExplosive(t, true);
    // The mine's "delay" is one number, not a pair, so it goes round Delay(): {1.5, 0} would fail
    // the check there that max is not below min.
    e.delay = {t.NonNegativeFloat("delay"), 0.0f};
    e.triggerRadius = t.PositiveFloat("trigger_radius");
    e.safeModel = ReadBoxes(t, "safe_model");
    e.activeModel = ReadBoxes(t, "active_model");
    return e;
}

WeaponStoreData ReadWeaponStore(const DataTable& t) {
    WeaponStoreData w;
    w.bounceGrowth = t.NonNegativeFloat("bounce_growth");
    if (w.bounceGrowth >= 1.0f) t.Fail("bounce_growth", "must be below 1 (a fraction of the size)");
    w.bounceSpeed = t.Vec3("bounce_speed");
    w.modelSpinSpeed = t.Float("model_spin_speed");
    return w;
}

}  // namespace

ItemsData LoadItemsData(const std::filesystem::path& file) {
    const DataTable root = DataFile::Load(file).root();
    ItemsData d;
    d.barricade = ReadBarricade(root.Table("Barricade"));
    d.sentryGun = ReadSentryGun(root.Table("SentryGun"));
    d.grenade = ReadGrenade(root.Table("Grenade"), true);
    d.launchedGrenade = ReadExplosive(root.Table("Launched_Grenade"), true);
    // ReadExplosive leaves the body out because the mine shares it and has none. Without this
    // second pass over the same table, model would stay empty and bodyRadius at its default of
    // 0.1.
    ReadBody(root.Table("Launched_Grenade"), d.launchedGrenade);
    d.rocket = ReadExplosive(root.Table("Rocket"), true);
    ReadBody(root.Table("Rocket"), d.rocket);
    d.mine = ReadMine(root.Table("Mine"));
    const DataTable bonus = root.Table("Bonus_Grenade");
    d.bonusGrenade = ReadGrenade(bonus, false);
    d.weaponStore = ReadWeaponStore(root.Table("WeaponStore"));
    return d;
}

const ItemsData& ItemsDataOf(Engine& engine) {
    // Once stored, the data is not read again, so edits to the file have no effect on a running
    // engine. If the load throws, nothing has been stored and the next call tries again.
    if (const ItemsData* d = engine.Get<ItemsData>()) return *d;
    return engine.Provide(std::make_unique<ItemsData>(LoadItemsData(DataPath("items.toml"))));
}

}  // namespace quarrow
