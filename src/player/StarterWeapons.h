#pragma once
// A stand-in for the weapons component until the weapons land: fills the player's weapon slots
// with the weapon list's names (ammunition and level 1), switches with "nextP1"/"previousP1",
// shows a plain model of the equipped weapon, and resets at a respawn. It fires nothing. The
// player template adds it only when no other component implements PlayerWeapons.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "player/BindingTable.h"
#include "player/ControlsUser.h"
#include "player/PlayerWeapons.h"

namespace quarrow {

class StarterWeapons : public EntityBehaviour<PlayerState>,
                       public PlayerWeapons,
                       public ControlsUser {
public:
    struct Entry {
        std::string name;
        int ammo = 0;
        ObjectRef model;  // under the weapon holder
    };
    // Scene data: the weapon list, entry 0 the "Pistol".
    std::vector<Entry> weapons;
    ObjectRef laserPointer;  // shown for the guns

    // Running state.
    BindingTable controls;

    void Start() override;
    void Attached() override;
    void Update() override;
    void ResetWeapons() override;
    void UpdateControls() override;
    void SwitchWeapons(int step);

    // A plain model for a weapon name, built on an object under the weapon holder; hand-held
    // items turn with the right arm about shoulder (in the model object's space).
    static void BuildModel(GameObject& holder, Entry& entry, const glm::vec3& shoulder);
    static bool HeldInHand(std::string_view weaponName);
};

}  // namespace quarrow
