/*
 * Settles which costume a player wears and switches the body parts to match. Attached lets the
 * owner publish name and costume through the player state; ChangeCostumes then reads the costume
 * back from that state, so owner and remote copies take the same path. An index that is out of
 * range falls back to costume 0.
 */
#include "player/PlayerCharacter.h"

#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "netmodel/PlayerName.h"
#include "platform/core/Log.h"

namespace quarrow {

void Costumes::SetShown(bool shown) const {
    for (const ObjectRef* part : {&head, &torso, &rightArm, &leftArm, &rightLeg, &leftLeg})
        if (GameObject* o = part->get()) o->SetActive(shown);
}

void PlayerCharacter::Attached() {
    PlayerState& s = state();
    s.Subscribe("PlayerCostume", [this] { ChangeCostumes(); });
    InGameManager* manager = manager_.Get(engine());
    intersceneGlobal = manager ? manager->intersceneGlobal : nullptr;
    // The player can attach before the manager has started and looked for the settings.
    if (!intersceneGlobal) intersceneGlobal = IntersceneGlobal::Find(engine());
    if (isOwner()) {
        // The name goes first: ChosenCostume looks the costume up by the username held in the
        // state.
        s.Setusername(LocalPlayerName(engine()));
        s.SetPlayerCostume(ChosenCostume());
    }
    username = s.username();
    costumeName = CatalogueName(s.PlayerCostume());
    for (PlayerCharacter* c : engine().FindComponents<PlayerCharacter>(true)) c->ChangeCostumes();
}

int PlayerCharacter::ChosenCostume() {
    const std::string name = state().username();
    if (!intersceneGlobal) return 0;
    auto it = intersceneGlobal->costumes.find(name);
    if (it == intersceneGlobal->costumes.end()) {
        Log::Warningf("The lobby chose no costume for \"{}\"; the first costume is worn", name);
        return 0;
    }
    // Checked against the body-part sets: with nineteen of them 0 to 18 pass, while -1 and 19 give
    // 0.
    if (it->second < 0 || it->second >= int(costumes.size())) {
        Log::Warningf(
            "The lobby chose costume {} for \"{}\", which does not exist; the first "
            "costume is worn",
            it->second, name);
        return 0;
    }
    return it->second;
}

std::string PlayerCharacter::CatalogueName(int costume) const {
    if (intersceneGlobal && costume >= 0 && costume < int(intersceneGlobal->costumeNames.size()))
        return intersceneGlobal->costumeNames[std::size_t(costume)];
    // Quick play carries no catalogue: the body-part sets are in the same order.
    if (costume >= 0 && costume < int(costumes.size())) return costumes[std::size_t(costume)].name;
    return {};
}

void PlayerCharacter::ChangeCostumes() {
    int chosen = state().PlayerCostume();
    if (chosen < 0 || chosen >= int(costumes.size())) {
        Log::Warningf("Costume {} of \"{}\" does not exist; the first costume is worn", chosen,
                      state().username());
        // Corrects only this copy's view; the shared PlayerCostume keeps its value.
        chosen = 0;
    }
    // Hides the other sets in the same pass, so at most one stays visible; with no sets nothing
    // happens.
    for (std::size_t i = 0; i < costumes.size(); ++i) costumes[i].SetShown(int(i) == chosen);
    playerCostume = chosen;
}

}  // namespace quarrow
