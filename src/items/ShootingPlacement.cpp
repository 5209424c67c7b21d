// Shooting: placement requests for sentry guns and barricades (owner only, the host decides),
// and picking up the player's own barricade again.
#include <cmath>

#include "items/Barricade.h"
#include "items/Shooting.h"
#include "match/InGameManager.h"
#include "netmodel/Events.h"
#include "netmodel/PlayerName.h"

namespace quarrow {
namespace {
// The nearest whole number, a half going to the even neighbour (whatever the rounding mode).
float RoundHalfEven(float v) {
    const float down = std::floor(v);
    const float frac = v - down;
    if (frac > 0.5f) return down + 1.0f;
    if (frac < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}
}  // namespace

glm::vec3 Shooting::PlacementPosition(const glm::vec3& p) {
    return {2.0f * RoundHalfEven(p.x / 2.0f), -1.0f, 2.0f * RoundHalfEven(p.z / 2.0f)};
}

void Shooting::TryPlaceItem(std::string_view itemName, const glm::vec3& desiredPos) {
    if (!isOwner()) return;
    InGameManager* manager = manager_.Get(engine());
    if (manager && manager->LocationContainsItem(desiredPos)) {
        // Given back here; the shot's decrement takes it again, so the item costs nothing.
        WeaponSlot slot = ActiveSlot();
        if (slot.valid()) slot.SetWeaponAmmo(slot.WeaponAmmo() + 1);
        sound_.Play(engine(), "Buzzer");
        if (auto& hook = ItemHooks::Of(engine()).showTileObstructed) hook();
        return;
    }
    PlaceItemEvent e;
    e.ItemName = std::string(itemName);
    e.DesiredPosition = desiredPos;
    e.Username = LocalPlayerName(engine());
    e.PlayerEntity = EntityRef(&gameObject());
    e.Send(engine());
}

// ---------------------------------------------------------------- the own barricade

void Shooting::OnCollisionEnter(const Collision& other) {
    if (!isOwner() || other.tag != "Barricade" || !other.gameObject) return;
    if (other.name != "Barricade " + LocalPlayerName(engine())) return;
    touchingBarricade = true;
    barricadeRef = ObjectRef(other.gameObject);
    SetPickUpButton(true);
}

void Shooting::OnCollisionExit(const Collision& other) {
    if (!isOwner() || other.tag != "Barricade") return;
    touchingBarricade = false;
    barricadeRef = ObjectRef();
    SetPickUpButton(false);
}

void Shooting::UpdatePickUpButton() {
    if (touchingBarricade && !barricadeRef) touchingBarricade = false;
    SetPickUpButton(touchingBarricade);
}

void Shooting::SetPickUpButton(bool shown) {
    if (shown == pickUpButtonShown_) return;
    pickUpButtonShown_ = shown;
    if (auto& hook = ItemHooks::Of(engine()).showPickUpButton) hook(shown);
}

void Shooting::PickUpBarricade() {
    // Only a barricade still touched and still standing comes back: a second press before the
    // host has removed it, or one after it was destroyed, must not make a barricade out of air.
    GameObject* target = barricadeRef.get();
    Barricade* barricade = target ? target->GetComponent<Barricade>() : nullptr;
    if (!isOwner() || !touchingBarricade || !barricade) return;
    touchingBarricade = false;
    barricadeRef = ObjectRef();
    SetPickUpButton(false);
    barricade->DestroyObject();
    for (std::size_t i = 0; i < weaponManager.size(); ++i)
        if (Slot(int(i)).WeaponName() == "Barricade") AddAmmo(int(i), 1);
}

}  // namespace quarrow
