#pragma once
// A small real world for network tests: an Engine with two scenes ("Menu", "GameScene"), the
// templates the tests create (a Player, the lobby, the shared-data entity, a zombie, a
// power-up), and a listener that records what the networking layer reports.
#include <memory>
#include <string>
#include <vector>

#include "net/EntityBehaviour.h"
#include "net/NetSession.h"
#include "netmodel/EnemyState.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/GlobalEventListener.h"
#include "netmodel/LobbyState.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PowerupState.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"

namespace quarrow::test {

// Counts what a player copy sees.
class TestPlayer : public EntityBehaviour<PlayerState> {
public:
    void Attached() override;
    void Detached() override { ++detached; }
    int attached = 0, detached = 0, shots = 0, deaths = 0;
    std::vector<int> costumes;             // PlayerCostume values seen by the callback
    std::vector<std::string> weaponPaths;  // paths reported by "WeaponArray[]"
};

class TestLobby : public EntityBehaviour<LobbyState> {
public:
    void Attached() override;
    std::vector<std::string> calls;  // "numPlayers=2", "usernames[1]=ann", ...
};

class TestGlobalData : public EntityBehaviour<GlobalDataState> {
public:
    void Attached() override;
    int readyCallbacks = 0;
    int rowCallbacks = 0;
};

class TestEnemy : public EntityBehaviour<EnemyState> {
public:
    void Attached() override;
    int healthCallbacks = 0;
};

// Records the session's callbacks and every event, as "peer: text" lines.
class Recorder : public GlobalEventListener {
public:
    void OnNetworkStarted() override { ++started; }
    void OnNetworkShutdown() override { ++shutdowns; }
    void OnConnected(const Connection& c) override { connected.push_back(c.peer); }
    void OnConnectFailed(const std::string&, const std::string& reason) override {
        connectFailures.push_back(reason);
    }
    void OnDisconnected(const Connection& c, const std::string& reason) override {
        disconnects.push_back(std::to_string(c.peer) + ": " + reason);
    }
    void OnSceneLoadLocalDone(const std::string& scene) override { scenesLoaded.push_back(scene); }
    void OnSceneLoadRemoteDone(const Connection& c, const std::string& scene) override {
        remoteScenes.push_back(std::to_string(c.peer) + ": " + scene);
    }
#define QUARROW_RECORD_EVENT(Cls, Number, Listener, FIELDS) \
    void OnEvent(const Cls& e) override {                   \
        Note(e);                                            \
    }
    QUARROW_EVENTS(QUARROW_RECORD_EVENT)
#undef QUARROW_RECORD_EVENT

    void Note(const NetEvent& e);
    int started = 0, shutdowns = 0;
    std::vector<PeerId> connected;
    std::vector<std::string> connectFailures, disconnects, scenesLoaded, remoteScenes;
    std::vector<std::string> events;  // "raisedBy: [text]"
    GameObject* lastPlaceItemEntity = nullptr;
};

// Registers the scenes and templates; the Recorder lives on an object that survives scene loads.
struct NetWorld {
    NetWorld();
    std::unique_ptr<Engine> engine;
    NetSession* net = nullptr;
    Recorder* recorder = nullptr;
};

void RegisterTestTemplates(Engine& engine);

}  // namespace quarrow::test
