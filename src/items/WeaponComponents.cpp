/*
 * Builds a player's weapon objects from the loaded data and wires them to the components that use
 * them. AddWeaponComponents finds or makes the holder, ConfigureShooting fills Shooting and has
 * BuildWeapon make one model per weapon, and then buying and power-ups are linked to that
 * Shooting. Weapon i has the same index in the data, weaponManager and weaponMuzzles, and the
 * shooting code relies on it. Stores get their goods and motion settings separately.
 */
#include "items/WeaponComponents.h"

#include <string>

#include "items/BuyingInGame.h"
#include "items/ItemData.h"
#include "items/PowerUps.h"
#include "items/Shooting.h"
#include "items/WeaponData.h"
#include "items/WeaponStore.h"
#include "platform/core/Engine.h"
#include "platform/model/BlockyModel.h"
#include "player/CostumeLook.h"

namespace quarrow {
namespace {

GameObject& Child(GameObject& parent, std::string name, glm::vec3 at) {
    GameObject& o = parent.engine().CreateObject(std::move(name));
    o.SetParent(&parent, false);
    o.transform().localPosition = at;
    return o;
}

// Guns are held in both hands and follow the body; what the right hand holds swings with it.
bool HeldInHand(std::string_view name) {
    return name == "Knife" || name == "Grenade" || name == "Mine" || name == "Sentry Gun" ||
           name == "Barricade";
}

// The body's scale and the right shoulder in the holder's space (where the hand's part turns).
struct Hands {
    float scale = 1.0f;
    glm::vec3 shoulder{0.0f};
};

// Without a Body child the defaults stay: scale 1 and the shoulder at the holder's origin.
Hands FindHands(GameObject& player, GameObject& holder) {
    Hands h;
    GameObject* body = player.FindChild("Body");
    if (!body) return h;
    h.scale = body->transform().localScale.x;
    const glm::vec3 shoulder = body->transform().localPosition + BodyPivots::rightArm * h.scale;
    // BuildWeapon scales the model by h.scale, so the offset is divided by it first. With scale
    // 0.5, a shoulder at x 0.6 and a holder at 0.3, this gives 0.6, which the model's scale brings
    // back to 0.3.
    h.shoulder = (shoulder - holder.transform().localPosition) / h.scale;
    return h;
}

void BuildWeapon(GameObject& holder, const WeaponEntryData& d, const Hands& hands, Weapons& weapon,
                 ObjectRef& muzzle) {
    GameObject& model = Child(holder, "Weapon " + d.weapon.name, glm::vec3(0.0f));
    model.transform().localScale = glm::vec3(hands.scale);
    BlockyModel& m = AddBoxes(model, d.model);
    const bool inHand = HeldInHand(d.weapon.name);
    m.AddPart(inHand ? "armR" : "weapon", inHand ? hands.shoulder : glm::vec3(0.0f));
    // Puts all boxes on the one part just added, whatever part they had, so the model turns as a
    // whole.
    for (ModelBox& b : m.boxes) b.part = inHand ? "armR" : "weapon";
    model.SetActive(false);
    weapon.weaponModel = ObjectRef(&model);
    // Without a muzzle in the data the reference stays empty, and MuzzlePosition falls back to the
    // holder.
    if (d.muzzle) muzzle = ObjectRef(&Child(model, "Muzzle", *d.muzzle));
}

void ConfigureShooting(Shooting& s, const WeaponsData& data, GameObject& player,
                       GameObject& holder) {
    const ShootingData& t = data.shooting;
    s.friendlyFireReduction = t.friendlyFireReduction;
    s.shotgunFriendlyFireReduction = t.shotgunFriendlyFireReduction;
    s.numShotgunProjectiles = t.numShotgunProjectiles;
    s.shotgunSpread = t.shotgunSpread;
    s.rocketSpeed = t.rocketSpeed;
    s.grenadeThrowForce = t.grenadeThrowForce;
    s.launchedGrenadeThrowForce = t.launchedGrenadeThrowForce;
    s.weaponHolder = ObjectRef(&holder);
    s.grenadeThrowPoint = ObjectRef(&Child(player, "GrenadeThrowPoint", t.grenadeThrowPoint));
    if (GameObject* aim = holder.FindChild("AimLine")) s.laserPointer = ObjectRef(aim);

    const Hands hands = FindHands(player, holder);
    s.weaponMuzzles.resize(data.weapons.size());
    for (std::size_t i = 0; i < data.weapons.size(); ++i) {
        s.weaponManager.push_back(data.weapons[i].weapon);
        // back() is taken afresh for this entry, since a later push_back can move the vector's
        // elements.
        BuildWeapon(holder, data.weapons[i], hands, s.weaponManager.back(), s.weaponMuzzles[i]);
        const std::string& name = data.weapons[i].weapon.name;
        if (name == "Rocket Launcher") s.rocketMuzzle = s.weaponMuzzles[i];
        if (name == "Grenade Launcher") s.grenadeLauncherMuzzle = s.weaponMuzzles[i];
    }
    // BuildWeapon leaves the models hidden, so the first weapon has to be shown here.
    if (!s.weaponManager.empty()) s.weaponManager.front().weaponModel->SetActive(true);
}

}  // namespace

void AddWeaponComponents(GameObject& player) {
    const WeaponsData& data = WeaponsDataOf(player.engine());
    GameObject* holder = player.FindChild("WeaponHolder");
    if (!holder) holder = &Child(player, "WeaponHolder", data.shooting.weaponHolder);

    Shooting& shooting = player.AddComponent<Shooting>();
    ConfigureShooting(shooting, data, player, *holder);
    BuyingInGame& buying = player.AddComponent<BuyingInGame>();
    buying.shootingScript = &shooting;
    buying.storeEntries = data.storeEntries;
    buying.ammoStorePriceMultiple = data.ammoStorePriceMultiple;
    PowerUps& powerUps = player.AddComponent<PowerUps>();
    powerUps.Configure(data.powerUps);
    powerUps.shootingScript = &shooting;
    // Links back the other way, so InitializeExplosive can read the damage increase.
    shooting.powerups = &powerUps;
}

void AddWeaponStoreBehaviour(GameObject& store, std::string_view weaponName) {
    const WeaponStoreData& d = ItemsDataOf(store.engine()).weaponStore;
    WeaponStore& w = store.AddComponent<WeaponStore>();
    // These settings must be in place before WeaponStore::Start runs, which derives the size
    // limits and speeds from them.
    w.weaponName = std::string(weaponName);
    w.weaponModel = ObjectRef(store.FindChild("WeaponModel"));
    w.bounceGrowth = d.bounceGrowth;
    w.bounceSpeed = d.bounceSpeed;
    w.modelSpinSpeed = d.modelSpinSpeed;
}

}  // namespace quarrow
