#pragma once
// The menu scene's play menu: starts the networking layer as single player, host or client,
// shows the relay's sessions with a name filter and joins one, creates the lobby when this peer
// hosts, brings a joining client into the lobby, launches the game and leaves the session. A
// view model like every screen: panels and symbols are shown flags, the session entries rows.
//
// It stays a listener of the networking layer across shutdown and restart, but acts on a start
// only when it asked for one (quick play starts the layer on its own).
#include <map>
#include <string>
#include <vector>

#include "netmodel/GlobalEventListener.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "session/SessionListing.h"

namespace quarrow {

class LobbyCallbacks;
class LobbyPanel;
class NetSession;

// One entry of the session list: the session's name on a button that joins it.
struct SessionEntry {
    SessionInfo session;
    ui::Button button;
    float offset = 0.0f;  // canvas units below the first entry's place
};

class SessionMenu : public GlobalEventListener {
public:
    // Scene data.
    std::string lobbyPanelPrefab = "LobbyPanel";
    std::string lobbyStatePrefab = "LobbyState";
    ui::RectLayout sessionTextSize;
    float sessionDisplayOffset = 70.0f;

    // Panels and prompts.
    ui::Panel startingPanel, multiplayerPanel, sessionsPanel;
    ui::Panel setUsernamePrompt, nameGamePanel, blankGameNamePrompt;
    ui::TextInput matchNameInput, searchInput;
    ui::Text noServersFoundTMP;
    ui::Image searchingForGamesLS, joiningServerLS, launchingGameLS;
    ui::Text noticeTMP;  // what the player is told about the session (SessionNotice)
    ui::List<SessionEntry> sessionsContainer;  // its rows are the entries shown (sessionTMPs)

    // Running state.
    ObjectRef gameLobbyPanel;
    ObjectRef lobbyStateObject;
    std::string sessionName;
    bool searchingForGames = false;
    int listReports = 0;  // the relay's reports heard (also those the filter ignored)

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartSinglePlayer();
    void StartServer();
    void StoreMatchName(const std::string& name);
    void ClearGameName();
    void EnterMatchNameSuccess();
    void StartClient();
    void SearchGames(const std::string& name);
    void JoinGame(const SessionInfo& session);
    void ConnectToLobby(GameObject* existingLobbyPanel);
    void LaunchGame();
    void ShutdownNetwork();

    // The relay's whole list of open sessions, in its order.
    void OnSessionListChanged(const std::vector<SessionInfo>& sessions) override;

    void OnNetworkStarted() override;
    void OnConnected(const Connection& connection) override;
    void OnConnectFailed(const std::string& address, const std::string& reason) override;
    void OnDisconnected(const Connection& connection, const std::string& reason) override;
    void OnEvent(const PlayerConnectedEvent& e) override;
    void OnEvent(const ChangedCostumeEvent& e) override;

    std::vector<SessionEntry>& sessionTMPs() { return sessionsContainer.rows; }
    LobbyPanel* lobbyPanelScript() const;
    bool joining() const { return joiningServerLS.shown; }

private:
    NetSession& Net();
    bool StartNetwork(bool host);
    void CreateServerText(const SessionInfo& session);
    void DestroySessionEntries();
    LobbyPanel& CreateLobbyPanel();
    void WirePanel(LobbyPanel& panel);
    void LeaveLobby();
    void ShowNotice(const std::string& text);

    bool awaitingStart_ = false;  // this menu started the layer and waits for it
    int noticeSerial_ = 0;
    std::map<PeerId, std::string> lobbyNames_;  // host: the name each client joined with
};

}  // namespace quarrow
