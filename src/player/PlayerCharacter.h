#pragma once
// The player's name and costume: publishes the stored username on the owner, picks the costume
// the lobby chose for that name, and shows exactly that costume's body parts on every peer. A
// later change of PlayerCostume redraws the model everywhere; every attach redraws every player,
// so a late joiner sees the earlier players dressed too.
#include <string>
#include <vector>

#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "platform/core/ComponentRef.h"
#include "player/ManagerLink.h"

namespace quarrow {

class IntersceneGlobal;

// One costume's body-part set: the six objects of the player model that wear it.
struct Costumes {
    std::string name;
    ObjectRef head, torso, rightArm, leftArm, rightLeg, leftLeg;

    void SetShown(bool shown) const;
};

class PlayerCharacter : public EntityBehaviour<PlayerState> {
public:
    // Scene data: the body-part sets, in the costume catalogue's order.
    std::vector<Costumes> costumes;

    // Running state, set at attach (per life of the object).
    ComponentRef<IntersceneGlobal> intersceneGlobal;
    int playerCostume = 0;    // the costume now shown
    std::string username;     // the published name
    std::string costumeName;  // the worn costume's name (statistics keys)

    void Attached() override;
    void ChangeCostumes();

private:
    int ChosenCostume();
    std::string CatalogueName(int costume) const;

    ManagerLink manager_;
};

}  // namespace quarrow
