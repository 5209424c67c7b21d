#pragma once
// The lobby entity's behaviour, on every peer: the roster of players with their costumes and
// the three game settings (map, difficulty, time of day) with their locks, kept in the host's
// LobbyState and shown on each peer's lobby panel. Every peer copies what it shows into its
// IntersceneGlobal, which carries it into the game scene.
//
// Beyond the roster's append-only rows: a player who leaves the lobby is taken out of the
// roster (the rows below move up), and a full roster adds nobody.
#include <string>
#include <vector>

#include "net/EntityBehaviour.h"
#include "netmodel/LobbyState.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class CharacterCatalogue;
class IntersceneGlobal;
class LobbyPanel;
namespace ui {
struct Button;
}

class LobbyCallbacks : public EntityBehaviour<LobbyState> {
public:
    static constexpr int kRosterSize = LobbyState::usernamesLength;

    ComponentRef<CharacterCatalogue> menuScript;
    ComponentRef<IntersceneGlobal> intersceneGlobalScript;
    ComponentRef<LobbyPanel> lobbyPanelScript;
    std::vector<ui::Button*> arrowButtons;  // the six setting arrows of the panel
    bool lockedMap = false, lockedDifficulty = false, lockedTime = false;

    void Attached() override;
    void Detached() override;
    void Update() override;

    // Roster (LobbyRoster.cpp).
    // Host: appends a player; false when the roster is full or already holds the name.
    bool AddPlayer(const std::string& username, int costume);
    // Host: takes a player out of the roster; false when it is not in it.
    bool RemovePlayer(const std::string& username);
    void SyncNumPlayers();
    void ChangeCostume(int direction);
    void SyncCostume(const std::string& username, int costume);
    // Shows the lobby on a panel created after the entity (a client's panel).
    void AddLobbyPanel(LobbyPanel& panel);
    int numPlayers() { return state().numPlayers(); }
    bool full() { return state().numPlayers() >= kRosterSize; }

    // Settings and locks (LobbySettings.cpp).
    void ChangeSetting(const std::string& setting, int i);
    void SyncActiveMap();
    void SyncDifficulty();
    void SyncTime();
    // mode: "map", "difficulty", "time" or "" for none.
    void LockModeLogic(const std::string& mode, const std::string& lockedReasonText = {});
    void StartGame();

private:
    LobbyPanel* Panel() const;
    void ShowOnPanel();
    void WireSettingArrows();
    void WireCostumeArrows();
    void RosterChanged();
    void LogRoster();
    void SyncSettingsTable();
    bool IsHost() const;
    int CostumeCount() const;

    bool rosterDirty_ = false;
    std::string loggedRoster_;
};

// The lobby entity of this peer's session, if it has one.
LobbyCallbacks* FindLobby(Engine& engine);

}  // namespace quarrow
