/*
 * Runs the peer's scene setup in a fixed order: find the components, create the player, create the
 * shared data on the server, then choose the map. The map index comes from intersceneGlobal when
 * there is one; otherwise a request goes out and MapLogic runs later, when a SendIntersceneGlobal
 * event names this peer's user. Both paths end in MapLogic.
 */
#include "match/NetworkCallbacks.h"

#include "match/GlobalData.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "net/NetSession.h"
#include "netmodel/PlayerName.h"
#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"

namespace quarrow {

std::string NetworkCallbacks::Username() const {
    return LocalPlayerName(engine());
}

void NetworkCallbacks::OnSceneLoadLocalDone(const std::string&) {
    GameObject* manager = engine().FindWithTag("InGameManager");
    levelMakerScript = manager ? manager->GetComponent<LevelMaker>() : nullptr;
    inGameManagerScript = manager ? manager->GetComponent<InGameManager>() : nullptr;
    intersceneGlobal = IntersceneGlobal::Find(engine());
    NetSession* net = engine().Get<NetSession>();
    if (!net) {
        Log::Error("The game scene loaded without a network session");
        return;
    }
    if (intersceneGlobal) {
        if (GameObject* player = net->Instantiate(PrefabCatalog::Player)) {
            player->name = "Player: " + Username();
            LoadedInEvent loaded;
            loaded.Username = Username();
            loaded.PlayerEntity = EntityRef(player);
            loaded.Send(engine());
        }
    }
    // The level maker needs the shared-data entity before MapLogic runs, because ShareLevel
    // publishes through it.
    if (net->IsServer() && inGameManagerScript) {
        GlobalData* data = inGameManagerScript->CreatePrefabInstance();
        if (levelMakerScript) levelMakerScript->AddDataScript(data);
    }
    if (intersceneGlobal) {
        MapLogic(intersceneGlobal->map);
    } else {
        RequestIntersceneGlobal request;
        request.Username = Username();
        request.Send(engine());
    }
}

void NetworkCallbacks::MapLogic(int mapInt) {
    if (!levelMakerScript) return;
    auto& levels = levelMakerScript->premadeLevels;
    // Index 2 of 4 leaves only levels[2] active; an index outside the list hides them all.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (GameObject* level = levels[i].get()) level->SetActive(int(i) == mapInt);
    if (mapInt != 0) return;
    NetSession* net = engine().Get<NetSession>();
    if (net && net->IsServer()) {
        levelMakerScript->makeVirtualLevel();
        levelMakerScript->ShareLevel();
        levelMakerScript->GenerateLevel();
    } else {
        levelMakerScript->LoadWhenReady();
    }
}

void NetworkCallbacks::OnEvent(const SendIntersceneGlobal& e) {
    // The answer is matched by user name, so one meant for another peer is ignored.
    if (e.Username != Username()) return;
    MapLogic(e.MapInt);
    if (inGameManagerScript) inGameManagerScript->mapInt = e.MapInt;
}

}  // namespace quarrow
