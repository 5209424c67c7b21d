/*
 * Caches the match manager and its lighting, switches the player's two lights by the time of day,
 * and connects a networked player object to the match. SetLights reads the lighting cached by
 * Awake, while AddPlayer and Initialize ask for the manager afresh.
 */
#include "player/PlayerRef.h"

#include "match/InGameManager.h"
#include "player/InterfaceSpecs.h"
#include "player/PlayerHooks.h"
#include "player/PlayerMovement.h"
#include "player/PlayerWeapons.h"

namespace quarrow {

void PlayerRef::Awake() {
    inGameManager = manager_.Get(engine());
    lighting = inGameManager ? inGameManager->lighting : nullptr;
    SetLights();
}

void PlayerRef::SetLights() {
    // Without a manager or lighting this is false, so both lights go off.
    const bool night = lighting && lighting->time == TimeOfDay::Night;
    for (const ObjectRef* light : {&flashlight, &overheadLight})
        if (GameObject* o = light->get()) o->SetActive(night);
}

void PlayerRef::Attached() {
    AddPlayer();
    Initialize();
}

void PlayerRef::AddPlayer() {
    if (InGameManager* m = manager_.Get(engine())) m->AddPlayer(gameObject());
}

void PlayerRef::Initialize() {
    // localPlayer holds one object, so another peer's copy passing this point would displace the
    // owner's.
    if (!isOwner()) return;
    shooting = gameObject().GetComponent<PlayerWeapons>();
    if (InGameManager* m = manager_.Get(engine())) m->localPlayer = &gameObject();
    PlayerHooks& hooks = PlayerHooks::Of(engine());
    if (hooks.wireLocalPlayer) hooks.wireLocalPlayer(gameObject());
    if (TouchInterface::On(engine())) {
        if (hooks.wireTouchControls) hooks.wireTouchControls(*this);
    } else if (playerMovement) {
        playerMovement->joystick = &playerMovement->gamepadJoystick();
    }
}

}  // namespace quarrow
