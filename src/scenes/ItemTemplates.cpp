/*
 * Turns the item data into template functions and sets the hooks through which enemy and match
 * code reach the items. Registering only stores functions; components, colliders and models are
 * made when a template is built. ApplyExplosive fills the fields that the explosives share,
 * BuildBody gives the sliding ones their physics, and the rest is set per kind. Registration runs
 * once per engine, guarded by a marker type stored on it.
 */
#include "scenes/ItemTemplates.h"

#include <memory>

#include "enemies/EnemyHooks.h"
#include "items/Barricade.h"
#include "items/Grenade.h"
#include "items/ItemData.h"
#include "items/LaunchedGrenaade.h"
#include "items/Mine.h"
#include "items/PowerupBehaviour.h"
#include "items/Rocket.h"
#include "items/SentryGun.h"
#include "items/WeaponComponents.h"
#include "items/WeaponData.h"
#include "match/MatchHooks.h"
#include "platform/core/Engine.h"
#include "platform/model/BlockyModel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/PlayerTemplate.h"
#include "scenes/Showroom.h"

namespace quarrow {
namespace {

using Data = std::shared_ptr<const ItemsData>;

// The position is set after parenting, so `at` is an offset in the parent's space.
GameObject& Child(GameObject& parent, const char* name, glm::vec3 at = glm::vec3(0.0f)) {
    GameObject& o = parent.engine().CreateObject(name);
    o.SetParent(&parent, false);
    o.transform().localPosition = at;
    return o;
}

// A sensor that must notice every body, also other peers' copies (kinematic): only a dynamic
// body meets kinematic ones. Nothing pushes a sensor, so it stays where it is put.
void SeeEveryBody(GameObject& o) {
    o.AddComponent<Rigidbody>().type = Rigidbody::Type::Dynamic;
}

void BuildBarricade(GameObject& o, const BarricadeData& d) {
    o.tag = "Barricade";
    Barricade& b = o.AddComponent<Barricade>();
    b.initialHealth = d.health;
    b.gracePeriod = d.gracePeriod;
    b.eightDirections = d.eightDirections;
    Collider::AddBox(o, d.size.x, d.size.y);
    AddBoxes(o, d.model);
}

// The sentry has two colliders on two objects: a solid circle on the root and a trigger box on the
// Range child. The dynamic body that the sensor needs sits on the child, so the root gets no
// Rigidbody here.
void BuildSentryGun(GameObject& o, const SentryGunData& d) {
    o.tag = "Sentry";
    SentryGun& gun = o.AddComponent<SentryGun>();
    gun.initialHealth = d.health;
    gun.gracePeriod = d.gracePeriod;
    gun.scanSpeed = d.scanSpeed;
    // The same d.range sizes the Range child's trigger below. The two must stay equal, or the
    // gun's range and the area it senses would differ.
    gun.rangeSize = d.range;
    gun.initialTimeBetweenShots = d.initialTimeBetweenShots;
    gun.roundChangeShotDelayIncrease = d.roundChangeShotDelayIncrease;
    gun.damage = d.damage;
    Collider::AddCircle(o, d.bodyRadius);
    AddBoxes(o, d.base);
    gun.sentryAimingDirection =
        ObjectRef(&Child(o, "AimingDirection", {0.0f, d.pivotHeight, 0.0f}));
    GameObject& top = Child(o, "SentryTop");
    AddBoxes(top, d.top);
    gun.sentryTop = ObjectRef(&top);
    GameObject& range = Child(o, "Range");
    Collider::AddBox(range, d.range, d.range, /*trigger=*/true);
    SeeEveryBody(range);
    range.AddComponent<SentryRange>().gun = &gun;
    gun.rangeObject = ObjectRef(&range);
}

// Sets only the fields of the shared base. Damage and radius are left to the callers, since each
// class has its own members for them (grenadeDamage, rocketDamage, mineDamage).
void ApplyExplosive(Explosives& e, const ExplosiveData& d) {
    e.playerPrefWeaponName = d.weapon;
    e.friendlyDamage = d.friendlyDamage;
    e.explosionForce = d.explosionForce;
    e.bonusGrenadePrefab = d.bonus;
}

// A thrown or fired explosive: a small round body that slides and slows.
void BuildBody(GameObject& o, const ExplosiveData& d) {
    o.tag = "Explosive";
    Collider::AddCircle(o, d.bodyRadius);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.mass = 1.0f;
    rb.linearDamping = d.damping;
    AddBoxes(o, d.model).castsShadow = false;
}

void BuildGrenade(GameObject& o, const ExplosiveData& d) {
    BuildBody(o, d);
    Grenade& g = o.AddComponent<Grenade>();
    ApplyExplosive(g, d);
    g.grenadeDamage = d.damage;
    g.grenadeDelayRange = d.delay;
    g.grenadeRadius = d.radius;
    g.maxY = d.maxY;
}

// A mine does not go through BuildBody: it gets a trigger circle instead of a solid one, so bodies
// that cross it are noticed rather than stopped.
void BuildMine(GameObject& o, const ExplosiveData& d) {
    o.tag = "Explosive";
    Mine& m = o.AddComponent<Mine>();
    ApplyExplosive(m, d);
    m.mineDamage = d.damage;
    m.mineRadius = d.radius;
    // delay is a pair: a grenade takes both values as its range, while a mine reads only x.
    m.mineDelay = d.delay.x;
    m.mineCollider = &Collider::AddCircle(o, d.triggerRadius, /*trigger=*/true);
    SeeEveryBody(o);
    GameObject& safe = Child(o, "MineSafe");
    AddBoxes(safe, d.safeModel).castsShadow = false;
    GameObject& active = Child(o, "MineActive");
    AddBoxes(active, d.activeModel).castsShadow = false;
    // Both looks exist from the start with the active one hidden, so a new mine shows MineSafe.
    // The mine is given references to both.
    active.SetActive(false);
    m.mineSafeGO = ObjectRef(&safe);
    m.mineActiveGO = ObjectRef(&active);
}

// Each function holds its own copy of the shared pointer, so the data stays alive for as long as
// the engine keeps any of these templates.
void RegisterExplosives(Engine& e, const Data& data) {
    e.RegisterTemplate("Grenade", [data](GameObject& o) { BuildGrenade(o, data->grenade); });
    e.RegisterTemplate("Bonus_Grenade",
                       [data](GameObject& o) { BuildGrenade(o, data->bonusGrenade); });
    e.RegisterTemplate("Launched_Grenade", [data](GameObject& o) {
        const ExplosiveData& d = data->launchedGrenade;
        BuildBody(o, d);
        LaunchedGrenaade& g = o.AddComponent<LaunchedGrenaade>();
        ApplyExplosive(g, d);
        g.grenadeDamage = d.damage;
        g.grenadeRadius = d.radius;
    });
    e.RegisterTemplate("Rocket", [data](GameObject& o) {
        const ExplosiveData& d = data->rocket;
        BuildBody(o, d);
        Rocket& r = o.AddComponent<Rocket>();
        ApplyExplosive(r, d);
        r.rocketDamage = d.damage;
        r.rocketRadius = d.radius;
    });
    e.RegisterTemplate("Mine", [data](GameObject& o) { BuildMine(o, data->mine); });
}

// The result tells whether the item has a T, not whether it was hurt: a barricade passed to
// DamageItem<SentryGun> is left alone and gives false, while a damage of 0 on a matching item
// still gives true.
template <typename T>
bool DamageItem(GameObject& item, float damage) {
    T* t = item.GetComponent<T>();
    if (t) t->TakeDamage(damage);
    return t != nullptr;
}

void SetHooks(Engine& engine) {
    EnemyHooks& enemies = EnemyHooks::Of(engine);
    enemies.damageSentryGun = DamageItem<SentryGun>;
    enemies.damageBarricade = DamageItem<Barricade>;
    // The power-up template calls this last, after its collider, PowerupDrop, models and label are
    // in place, and looks the hook up at each build. The enemy and item templates can therefore be
    // registered in either order, as long as the hook is set before the first drop is built.
    enemies.powerupBuilt = [](GameObject& powerup) {
        powerup.AddComponent<PowerupBehaviour>();
        SeeEveryBody(powerup);
    };
    MatchHooks::Of(engine).faceBarricade = [](GameObject& item, GameObject& player) {
        if (Barricade* b = item.GetComponent<Barricade>()) b->SetRotation(player.transform());
    };
}

// The showroom shows the looks only (no fuses, no network; templates named "Showroom ..."):
// the small explosives enlarged, and the twelve weapons laid out on the pedestal.
void RegisterShowroomModels(Engine& e, const Data& data) {
    e.RegisterTemplate("Showroom Barricade",
                       [data](GameObject& o) { AddBoxes(o, data->barricade.model); });
    e.RegisterTemplate("Showroom Sentry Gun", [data](GameObject& o) {
        AddBoxes(o, data->sentryGun.base);
        AddBoxes(o, data->sentryGun.top);
    });
    e.RegisterTemplate("Showroom Mine", [data](GameObject& o) {
        AddBoxes(o, data->mine.activeModel).castsShadow = false;
        o.transform().localScale = glm::vec3(2.0f);
    });
    const std::pair<const char*, const ExplosiveData*> explosives[] = {
        {"Grenade", &data->grenade},
        {"Launched Grenade", &data->launchedGrenade},
        {"Rocket", &data->rocket},
        {"Bonus Grenade", &data->bonusGrenade}};
    for (const auto& [name, d] : explosives) {
        const std::string model = std::string("Showroom ") + name;
        e.RegisterTemplate(model, [d = d](GameObject& o) {
            GameObject& lifted = Child(o, "Lifted", {0.0f, 0.5f, 0.0f});
            lifted.transform().localScale = glm::vec3(3.0f);
            AddBoxes(lifted, d->model);
        });
        RegisterShowroomModel(e, name, model);
    }
    e.RegisterTemplate("Showroom Weapons", [](GameObject& o) {
        const WeaponsData& weapons = WeaponsDataOf(o.engine());
        for (std::size_t i = 0; i < weapons.weapons.size(); ++i) {
            // Even indices go in the column at x = -0.95 and odd ones at 0.1; i / 2 is a
            // whole-number division, so the row moves on after every second weapon. Index 5 lands
            // at x = 0.1, z = -0.75 + 0.3 * 2 = -0.15. Twelve weapons fill six rows, from z =
            // -0.75 to 0.75.
            const float x = i % 2 == 0 ? -0.95f : 0.1f, z = -0.75f + 0.3f * float(i / 2);
            GameObject& w = Child(o, "Weapon", {x, 0.2f, z});
            w.transform().localRotation = YawRotation(90.0f);
            w.transform().localScale = glm::vec3(1.1f);
            AddBoxes(w, weapons.weapons[i].model);
        }
    });
    RegisterShowroomModel(e, "Barricade", "Showroom Barricade");
    RegisterShowroomModel(e, "Sentry Gun", "Showroom Sentry Gun");
    RegisterShowroomModel(e, "Mine", "Showroom Mine");
    RegisterShowroomModel(e, "Weapons", "Showroom Weapons");
}

// Marks an engine whose item templates are registered: a second call adds nothing twice.
struct ItemTemplatesRegistered {};

}  // namespace

void RegisterItemTemplates(Engine& engine) {
    if (engine.Get<ItemTemplatesRegistered>()) return;
    engine.Provide(std::make_unique<ItemTemplatesRegistered>());
    const Data data = std::make_shared<const ItemsData>(ItemsDataOf(engine));
    engine.RegisterTemplate("Barricade",
                            [data](GameObject& o) { BuildBarricade(o, data->barricade); });
    engine.RegisterTemplate("Sentry_Gun",
                            [data](GameObject& o) { BuildSentryGun(o, data->sentryGun); });
    RegisterExplosives(engine, data);
    RegisterShowroomModels(engine, data);
    SetHooks(engine);
    AddToPlayerTemplate(engine, AddWeaponComponents);
    // Sentry guns fire more slowly each round (on the host; the function checks).
    Engine* e = &engine;
    // The hook takes no arguments, so it carries a pointer to the engine, which must outlive any
    // call of it.
    EnemyHooks::Of(engine).roundChangeExtras = [e] { DecreaseSentryFireRates(*e); };
}

}  // namespace quarrow
