#include "match/LevelMakerLink.h"

#include "match/LevelMaker.h"
#include "net/NetSession.h"

namespace quarrow {

void LevelMakerLink::Awake() {
    LevelMaker* maker = gameObject().GetComponent<LevelMaker>();
    if (!maker) return;
    Engine* e = &engine();
    maker->raisePlayerLoadedEvent = [e] { PlayerLoadedEvent().Send(*e); };
    maker->isHost = [e] {
        NetSession* net = e->Get<NetSession>();
        return !net || net->IsServer();
    };
}

void LevelMakerLink::OnEvent(const PlayerLoadedEvent&) {
    if (LevelMaker* maker = gameObject().GetComponent<LevelMaker>()) maker->OnPlayerLoadedEvent();
}

}  // namespace quarrow
