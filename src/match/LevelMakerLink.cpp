#include "match/LevelMakerLink.h"

#include "match/InGameManager.h"
#include "match/LevelMaker.h"
#include "net/NetSession.h"

namespace quarrow {

void LevelMakerLink::Awake() {
    LevelMaker* maker = gameObject().GetComponent<LevelMaker>();
    if (!maker) return;
    Engine* e = &engine();
    // Only the lobby's players are counted: a spectator's report would reach the lobby's count
    // early and clear the level's readiness before the players' own reloads.
    InGameManager* manager = gameObject().GetComponent<InGameManager>();
    maker->raisePlayerLoadedEvent = [e, manager] {
        if (manager && manager->isSpectator) return;
        PlayerLoadedEvent().Send(*e);
    };
    maker->isHost = [e] {
        NetSession* net = e->Get<NetSession>();
        return !net || net->IsServer();
    };
}

void LevelMakerLink::OnEvent(const PlayerLoadedEvent&) {
    if (LevelMaker* maker = gameObject().GetComponent<LevelMaker>()) maker->OnPlayerLoadedEvent();
}

}  // namespace quarrow
