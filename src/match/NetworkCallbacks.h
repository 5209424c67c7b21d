#pragma once
// The game scene's listener of the networking layer: when the scene has loaded on this peer it
// creates the peer's player (when it came through the lobby), the shared-data entity (host), and
// shows or generates the map; a spectator asks the host for the map instead.
#include "netmodel/GlobalEventListener.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class InGameManager;
class IntersceneGlobal;
class LevelMaker;

class NetworkCallbacks : public GlobalEventListener {
public:
    ComponentRef<LevelMaker> levelMakerScript;
    ComponentRef<InGameManager> inGameManagerScript;
    ComponentRef<IntersceneGlobal> intersceneGlobal;

    void OnSceneLoadLocalDone(const std::string& scene) override;
    void MapLogic(int mapInt);
    void OnEvent(const SendIntersceneGlobal& e) override;

private:
    std::string Username() const;
};

}  // namespace quarrow
