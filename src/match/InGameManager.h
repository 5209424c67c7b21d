#pragma once
// The match manager of the game scene: the start delay and the beginning of play, who plays and
// who lives, the end of the game (raised by the host), the random map's level changes, the host's
// authority over placed items, and the answer to a spectator. Its object carries the tag
// "InGameManager" and also holds LevelMaker and EnemyPathfinding.
#include <limits>
#include <string>
#include <vector>

#include "netmodel/GlobalEventListener.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class GlobalData;
class IntersceneGlobal;
class LevelMaker;
class Lighting;
class PlayerState;

class InGameManager : public GlobalEventListener {
public:
    static constexpr float kNever = std::numeric_limits<float>::max();

    // Scene data (data/match.toml and the scene assembly).
    float startGameDelay = 3.0f;     // seconds from scene start to play
    float levelLoadingDelay = 1.0f;  // seconds between a client's level change and its reload
    float playerMoveSpeed = 5.0f;    // units per second
    bool bloodTurnedOn = true;
    int maxPlaceableItems = 100;
    std::string bloodPool = "BloodPool";
    std::string sentryGunPrefab = "Sentry_Gun";
    std::string barricadePrefab = "Barricade";
    std::string globalDataPrefab = "GlobalData";
    std::string EnemySpawningPrefab = "EnemySpawner";
    ObjectRef loadingScreen;
    ObjectRef inGameCanvas;  // the heads-up display's object, shown when play begins
    LevelMaker* levelMaker = nullptr;
    ComponentRef<Lighting> lighting;

    // Running state, per match (the manager is rebuilt with the scene).
    float startGameTimer = 0.0f;
    bool beganGame = false;
    float levelLoadingTime = kNever;  // engine time of a client's pending level reload
    ComponentRef<IntersceneGlobal> intersceneGlobal;
    bool gameOver = false;
    std::vector<ObjectRef> players;       // every player object added, in order, no duplicates
    std::vector<ObjectRef> alivePlayers;  // the players that are not dead, in order of (re)addition
    ObjectRef localPlayer;
    ComponentRef<GlobalData> globalDataScript;
    bool endGameCalled = false;
    bool respawnedFromAd = false;
    bool isSpectator = false;
    int mapInt = 0;

    void Start() override;
    void Update() override;

    void BeginGame();
    void AddPlayer(GameObject& newPlayer);
    GlobalData* CreatePrefabInstance();
    void AddGlobalDataScript(GlobalData* dataScript);
    bool LocationContainsItem(const glm::vec3& position) const;
    void RemoveItemRef(GameObject& item);
    void RemoveObjects();
    void CreateNewLevel();
    void LoadNewLevel();
    void EndGame();
    void OnRewardRevive();
    void ReverseEndGame();

    void OnEvent(const EndGameEvent&) override { EndGame(); }
    void OnEvent(const PlaceItemEvent& e) override;
    void OnEvent(const RemoveItemEvent& e) override;
    void OnEvent(const RequestIntersceneGlobal& e) override;

    // The replicated state of a player object, or null once its entity has gone.
    static PlayerState* StateOf(GameObject* player);

private:
    bool IsHost() const;
    void TrackLivingPlayers();
    void PlaceItem(const PlaceItemEvent& e, const std::string& templateName, const char* prefix,
                   const char* statistic);
    void DestroyTagged(const char* tag);
    void DestroyPlacedItems(const char* tag, bool sentry);
};

}  // namespace quarrow
