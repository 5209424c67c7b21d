/*
 * Fills the networked weapon slots from the weapon list, changes the active index on key presses,
 * and shows the model that matches it. Slot i always corresponds to weapons[i], and the active
 * index refers to the same list. Input and slot writes happen on the owner, while the visible
 * model and laser pointer follow the state on every copy. BuildModel has to have filled an entry's
 * model before Update can show it.
 */
#include "player/StarterWeapons.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputState.h"
#include "platform/model/BlockyModel.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerInput.h"

namespace quarrow {
namespace {
glm::vec4 Grey(float v) {
    return {v, v, v, 1.0f};
}
}  // namespace

void StarterWeapons::Start() {
    UpdateControls();
}

// The bindings are a cached copy of the settings, so this has to run again after they change.
void StarterWeapons::UpdateControls() {
    controls = Tools::loadControls(engine().settings());
}

void StarterWeapons::Attached() {
    if (!isOwner()) return;
    PlayerState& s = state();
    // Stops at the shorter of the list and the slot array; a weapon past the array's end gets no
    // slot.
    for (std::size_t i = 0; i < weapons.size() && int(i) < PlayerState::WeaponArrayLength; ++i) {
        WeaponSlot slot = s.WeaponArray(int(i));
        slot.SetWeaponInt(int(i));
        slot.SetWeaponName(weapons[i].name);
        slot.SetWeaponAmmo(weapons[i].ammo);
        slot.SetWeaponLevel(1);
    }
    s.SetActiveWeapon(0);
}

// Restores only ammunition, level and the active index; the slot numbers and names stay as
// Attached wrote them.
void StarterWeapons::ResetWeapons() {
    if (!isOwner()) return;
    PlayerState& s = state();
    for (std::size_t i = 0; i < weapons.size() && int(i) < PlayerState::WeaponArrayLength; ++i) {
        WeaponSlot slot = s.WeaponArray(int(i));
        slot.SetWeaponAmmo(weapons[i].ammo);
        slot.SetWeaponLevel(1);
    }
    s.SetActiveWeapon(0);
}

void StarterWeapons::SwitchWeapons(int step) {
    const int n = int(weapons.size());
    if (n == 0) return;
    // The second + n and % n handle a negative remainder: with 3 weapons, stepping -1 from 0 gives
    // -1 % 3 = -1, then 2, the last weapon. Stepping 1 from 2 gives 0.
    state().SetActiveWeapon(((state().ActiveWeapon() + step) % n + n) % n);
}

void StarterWeapons::Update() {
    const int active = state().ActiveWeapon();
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (GameObject* m = weapons[i].model.get()) m->SetActive(int(i) == active);
    // The range test comes first because the active index is then used to read the list.
    if (GameObject* aim = laserPointer.get())
        aim->SetActive(active >= 0 && active < int(weapons.size()) &&
                       !HeldInHand(weapons[std::size_t(active)].name));
    // SwitchWeapons does not check ownership itself, so this return keeps other peers' copies and
    // dead players from switching.
    if (!isOwner() || state().IsDead()) return;
    if (const InputState* in = engine().Get<InputState>()) {
        if (BindingDown(*in, controls, "nextP1")) SwitchWeapons(1);
        if (BindingDown(*in, controls, "previousP1")) SwitchWeapons(-1);
    }
}

// This list is separate from the branches in BuildModel. A new hand-held item must be added here,
// or the laser pointer shows with it; a new gun needs a branch there, or it is built as a box on
// the arm.
bool StarterWeapons::HeldInHand(std::string_view w) {
    return w == "Knife" || w == "Grenade" || w == "Mine" || w == "Sentry Gun" || w == "Barricade";
}

// Guns get a part named "weapon" at the origin; other names fall through to an "armR" part placed
// at the shoulder. The names are matched exactly, including case.
void StarterWeapons::BuildModel(GameObject& holder, Entry& entry, const glm::vec3& shoulder) {
    GameObject& o = holder.engine().CreateObject("Weapon " + entry.name);
    o.SetParent(&holder, false);
    BlockyModel& m = o.AddComponent<BlockyModel>();
    const std::string& w = entry.name;
    const glm::vec4 steel = Grey(0.05f), dark = Grey(0.02f), wood{0.25f, 0.11f, 0.04f, 1.0f};
    if (w == "Pistol" || w == "SMG") {
        m.AddPart("weapon", {0, 0, 0});
        m.AddBox({0.08f, 0.1f, 0.3f}, {0, 0.04f, 0.1f}, steel, "weapon").texture = "metal";
        m.AddBox({0.07f, 0.16f, 0.08f}, {0, -0.06f, 0.0f}, dark, "weapon");
        if (w == "SMG") m.AddBox({0.06f, 0.2f, 0.06f}, {0, -0.1f, 0.12f}, dark, "weapon");
    } else if (w == "Rifle" || w == "Shotgun" || w == "LMG" || w == "Grenade Launcher") {
        m.AddPart("weapon", {0, 0, 0});
        // The body's z offset follows its length, so a longer gun extends mostly forward: 0.95 *
        // 0.35 = 0.3325 for the LMG.
        const float length = w == "LMG" ? 0.95f : 0.85f;
        m.AddBox({0.09f, 0.12f, length}, {0, 0.02f, length * 0.35f}, steel, "weapon").texture =
            "metal";
        m.AddBox({0.08f, 0.14f, 0.3f}, {0, -0.02f, -0.2f}, wood, "weapon");
        if (w == "LMG") m.AddBox({0.16f, 0.16f, 0.18f}, {-0.06f, -0.1f, 0.15f}, dark, "weapon");
        if (w == "Grenade Launcher")
            m.AddBox({0.16f, 0.16f, 0.3f}, {0, 0.02f, 0.45f}, dark, "weapon");
    } else if (w == "Rocket Launcher") {
        m.AddPart("weapon", {0, 0, 0});
        m.AddBox({0.18f, 0.18f, 1.1f}, {0.1f, 0.22f, 0.1f}, glm::vec4(0.05f, 0.09f, 0.03f, 1),
                 "weapon");
        m.AddBox({0.2f, 0.2f, 0.12f}, {0.1f, 0.22f, 0.68f}, dark, "weapon");
    } else {
        // Held in the right hand, which swings: the hand's part, about the shoulder.
        m.AddPart("armR", shoulder);
        // Relative to the shoulder, like the boxes built from it below.
        const glm::vec3 hand{0.0f, -0.52f, 0.04f};
        if (w == "Knife") {
            m.AddBox({0.04f, 0.05f, 0.32f}, hand + glm::vec3(0, 0, 0.14f), Grey(0.7f), "armR")
                .texture = "metal";
        } else {
            const glm::vec4 c = w == "Grenade" ? glm::vec4(0.04f, 0.1f, 0.02f, 1) : Grey(0.1f);
            m.AddBox({0.16f, 0.16f, 0.16f}, hand + glm::vec3(0, -0.04f, 0.06f), c, "armR");
        }
    }
    // Update switches this object on and off through the entry, so an entry without it shows
    // nothing.
    entry.model = ObjectRef(&o);
}

}  // namespace quarrow
