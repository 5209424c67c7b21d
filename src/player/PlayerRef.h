#pragma once
// The player's link to the match: registers the player with the match manager on every peer,
// keeps the flashlight and overhead light on exactly at night, and on the owning peer makes the
// player the local player, hands it to the heads-up display and wires the movement joystick
// (the touch controls' stick with the touch interface, the gamepad's left stick otherwise).
#include "match/Lighting.h"
#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "platform/core/ComponentRef.h"
#include "player/ManagerLink.h"

namespace quarrow {

class InGameManager;
class PlayerMovement;
class PlayerScore;
class PlayerWeapons;

class PlayerRef : public EntityBehaviour<PlayerState>, public TimeOfDayListener {
public:
    // Scene data (the player template).
    ObjectRef flashlight;
    ObjectRef overheadLight;
    PlayerScore* playerScore = nullptr;
    PlayerMovement* playerMovement = nullptr;

    // Running state, found on creation.
    ComponentRef<InGameManager> inGameManager;
    ComponentRef<Lighting> lighting;
    PlayerWeapons* shooting = nullptr;  // the weapons component, when there is one

    void Awake() override;
    void Attached() override;
    void SetLights() override;
    void Initialize();
    void AddPlayer();

private:
    ManagerLink manager_;
};

}  // namespace quarrow
