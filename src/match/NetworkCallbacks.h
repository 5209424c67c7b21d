#pragma once
// The game scene's listener of the networking layer: when the scene has loaded on this peer it
// creates the peer's player (when it came through the lobby), the shared-data entity (host), and
// shows or generates the map; a spectator asks the host for the map instead.
#include "netmodel/GlobalEventListener.h"

namespace quarrow {

class InGameManager;
class IntersceneGlobal;
class LevelMaker;

class NetworkCallbacks : public GlobalEventListener {
public:
    LevelMaker* levelMakerScript = nullptr;
    InGameManager* inGameManagerScript = nullptr;
    IntersceneGlobal* intersceneGlobal = nullptr;

    void OnSceneLoadLocalDone(const std::string& scene) override;
    void MapLogic(int mapInt);
    void OnEvent(const SendIntersceneGlobal& e) override;

private:
    std::string Username() const;
};

}  // namespace quarrow
