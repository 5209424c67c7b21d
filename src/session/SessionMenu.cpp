// Starting the networking layer, entering the lobby, launching and leaving.
#include "session/SessionMenu.h"

#include "match/IntersceneGlobal.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionLink.h"
#include "session/SessionNotice.h"

namespace quarrow {
namespace {
constexpr const char* kSinglePlayerTitle = "Singleplayer";
}

// Lays out the widgets and connects the two text inputs. The panels share one rectangle, so what
// the player sees depends on the shown flags; startingPanel is the one of them not hidden here.
void SessionMenu::Awake() {
    using ui::RectLayout;
    for (ui::Panel* p : {&startingPanel, &multiplayerPanel, &sessionsPanel, &setUsernamePrompt,
                         &nameGamePanel, &blankGameNamePrompt})
        p->rect = RectLayout::At({0.5f, 0.5f}, {0, 60}, {900, 640});
    multiplayerPanel.Hide();
    sessionsPanel.Hide();
    setUsernamePrompt.Hide();
    nameGamePanel.Hide();
    blankGameNamePrompt.Hide();
    matchNameInput.placeholder = "Name your session";
    matchNameInput.characterLimit = 32;
    matchNameInput.onValueChanged = [this](const std::string& name) { StoreMatchName(name); };
    searchInput.placeholder = "Search by name";
    searchInput.characterLimit = 32;
    // Runs at each change of the text, so the list narrows while the player types and an emptied
    // field ends the filter.
    searchInput.onValueChanged = [this](const std::string& name) { SearchGames(name); };
    sessionTextSize = RectLayout::At({0.5f, 0.0f}, {0, 260}, {760, 60});
    sessionsContainer.rect = RectLayout::At({0.5f, 0.5f}, {0, 60}, {800, 520});
    noServersFoundTMP.text = "No sessions found yet: ask a friend to host one";
    noServersFoundTMP.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {800, 60});
    noServersFoundTMP.horizontal = ui::Align::Centre;
    noServersFoundTMP.Hide();
    for (ui::Image* symbol : {&searchingForGamesLS, &joiningServerLS, &launchingGameLS}) {
        symbol->texture = "icon:loading";
        symbol->rect = RectLayout::At({0.5f, 0.5f}, {0, 90}, {96, 96});
        symbol->Hide();
    }
    noticeTMP.rect = RectLayout::At({0.5f, 1.0f}, {0, -80}, {1200, 60});
    noticeTMP.horizontal = ui::Align::Centre;
    noticeTMP.colour = {1.0f, 0.8f, 0.45f, 1.0f};
    noticeTMP.Hide();
}

void SessionMenu::Start() {
    if (engine().settings().GetString("username").empty()) setUsernamePrompt.Show();
    Update();
}

void SessionMenu::Update() {
    const SessionNotice& notice = SessionNotice::Of(engine());
    // The serial is compared rather than the text, so the same message posted twice counts as new.
    // A fresh menu starts at 0, so a notice left from the game scene (serial 3, say) appears on
    // its first update.
    if (notice.serial == noticeSerial_) return;
    noticeSerial_ = notice.serial;
    noticeTMP.text = notice.text;
    noticeTMP.SetShown(!notice.text.empty());
}

// The networking layer is installed on first use, so callers can rely on a reference whatever
// operation comes first.
NetSession& SessionMenu::Net() {
    if (NetSession* net = engine().Get<NetSession>()) return *net;
    return InstallNetSession(engine());
}

LobbyPanel* SessionMenu::lobbyPanelScript() const {
    GameObject* o = gameLobbyPanel.get();
    return o ? o->GetComponent<LobbyPanel>() : nullptr;
}

void SessionMenu::ShowNotice(const std::string& text) {
    SessionNotice::Of(engine()).Post(text);
    // Copies the message to the screen now instead of at the next frame's update.
    Update();
}

// ---------------------------------------------------------------- starting

bool SessionMenu::StartNetwork(bool host) {
    NetSession& net = Net();
    SessionLink& link = SessionLink::Of(engine());
    // A message from an earlier attempt must not stay beside the new one; a failure below posts
    // its own.
    SessionNotice::Of(engine()).Clear();
    Update();
    // The flag marks the coming OnNetworkStarted as this menu's own. That callback does nothing
    // while the flag is false, so it has to arrive after this assignment.
    awaitingStart_ = host ? link.startHost(net) : link.startClient(net);
    if (!awaitingStart_)
        ShowNotice(host ? "The session could not start" : "Could not reach the session list");
    return awaitingStart_;
}

// Needs no SessionLink, as no other player is reached, but shares the OnNetworkStarted path with a
// host. The name set here becomes the lobby's title.
void SessionMenu::StartSinglePlayer() {
    sessionName = kSinglePlayerTitle;
    awaitingStart_ = Net().StartSinglePlayer();
}

void SessionMenu::StartServer() {
    StartNetwork(true);
}

void SessionMenu::StoreMatchName(const std::string& name) {
    // An empty text leaves the last name in place; ClearGameName is what empties it.
    if (!name.empty()) sessionName = name;
}

void SessionMenu::ClearGameName() {
    sessionName.clear();
}

void SessionMenu::EnterMatchNameSuccess() {
    // The name is what other players see in the list, so hosting waits behind the prompt until
    // there is one.
    if (sessionName.empty()) {
        blankGameNamePrompt.Show();
        return;
    }
    StartNetwork(true);
    nameGamePanel.Hide();
}

void SessionMenu::StartClient() {
    // After a failed start the browser stays closed and the notice from StartNetwork tells why.
    if (!StartNetwork(false)) return;
    sessionsPanel.Show();
    searchingForGamesLS.Show();
}

void SessionMenu::OnNetworkStarted() {
    // Takes the flag and resets it in one step, so one request leads to one lobby and starts made
    // elsewhere are ignored.
    if (!std::exchange(awaitingStart_, false)) return;
    NetSession& net = Net();
    if (!net.IsServer()) return;  // a client enters the lobby once it is connected
    if (!net.IsSinglePlayer()) SessionLink::Of(engine()).publish(net, sessionName);
    multiplayerPanel.Hide();
    LobbyPanel& panel = CreateLobbyPanel();
    panel.gameObject().SetActive(true);
    // Made through the networking layer, unlike the panel, which is local to this peer. The
    // reference is kept because the join, leave and shutdown handlers reach the lobby through it;
    // without it they skip their lobby work.
    if (GameObject* lobby = net.Instantiate(lobbyStatePrefab)) {
        lobby->name = "Server Host: " + engine().settings().GetString("username");
        lobbyStateObject = lobby;
    } else {
        Log::Error("The lobby could not be created");
    }
    ConnectToLobby(&panel.gameObject());
    if (net.IsSinglePlayer()) {
        startingPanel.Hide();
        panel.SetTitle(kSinglePlayerTitle);
    }
}

// ---------------------------------------------------------------- the lobby

LobbyPanel& SessionMenu::CreateLobbyPanel() {
    // One panel exists at a time: entering a lobby again replaces the old panel together with its
    // button handlers.
    if (GameObject* old = gameLobbyPanel.get()) engine().Destroy(*old);
    GameObject* o = engine().Instantiate(lobbyPanelPrefab);
    // Without a usable template a bare object takes its place, and the component is added below,
    // so the caller gets a panel either way.
    if (!o) o = &engine().CreateObject(lobbyPanelPrefab);
    LobbyPanel* panel = o->GetComponent<LobbyPanel>();
    if (!panel) panel = &o->AddComponent<LobbyPanel>();
    gameLobbyPanel = o;
    WirePanel(*panel);
    return *panel;
}

void SessionMenu::WirePanel(LobbyPanel& panel) {
    panel.startGameButton.onClick = [this] { LaunchGame(); };
    panel.leaveButton.onClick = [this] { ShutdownNetwork(); };
}

// Shared by both ways into a lobby. A host passes the panel it has just made; a client passes null
// and gets its panel here. Both then meet at the end, where the panel is shown under the session's
// name.
void SessionMenu::ConnectToLobby(GameObject* existingLobbyPanel) {
    NetSession& net = Net();
    const SettingsStore& settings = engine().settings();
    // Single player is a server too but has another mode, so it gets no host hint.
    if (net.mode() == SessionMode::Host && existingLobbyPanel)
        if (LobbyPanel* p = existingLobbyPanel->GetComponent<LobbyPanel>()) {
            if (settings.GetInt("disabledHostHint") != 1) p->hostHint.panel.Show();
            p->BringToFront(p->hostHint);
        }
    if (net.IsClient()) {
        LobbyPanel& p = CreateLobbyPanel();
        PlayerConnectedEvent connected;
        connected.username = settings.GetString("username");
        connected.costume = settings.GetInt("playerCostume");
        // This is how a client asks for its place: the server's handler for this event adds the
        // player to the lobby or disconnects it when the lobby is full.
        connected.Send(engine());
        if (settings.GetInt("disabledClientHint") != 1) p.clientHint.panel.Show();
        p.BringToFront(p.clientHint);
        // The lobby state may not be present on this client yet, so a missing one is passed over.
        if (LobbyCallbacks* lobby = FindLobby(engine())) lobby->AddLobbyPanel(p);
    }
    GameObject* o = gameLobbyPanel.get();
    LobbyPanel* panel = lobbyPanelScript();
    if (!o || !panel) return;
    o->SetActive(true);
    panel->panel.Show();
    panel->SetTitle(sessionName);
}

void SessionMenu::OnConnected(const Connection&) {
    sessionsPanel.Hide();
    ConnectToLobby(nullptr);
    joiningServerLS.Hide();
}

void SessionMenu::LaunchGame() {
    launchingGameLS.Show();
    // Between frames the scene loads at once and takes this menu with it: nothing after this.
    Net().LoadScene("GameScene");
}

void SessionMenu::ShutdownNetwork() {
    NetSession& net = Net();
    // The lobby object goes while the session still runs, since its removal passes through the
    // networking layer. A client never sets this reference and skips the step.
    if (GameObject* lobby = lobbyStateObject.get()) net.Destroy(*lobby);
    net.Shutdown();
    LeaveLobby();
    Log::Info("Disconnected");
}

// The menu as it was before any session: no lobby panel, no lobby settings, the first panel.
void SessionMenu::LeaveLobby() {
    if (GameObject* panel = gameLobbyPanel.get()) engine().Destroy(*panel);
    gameLobbyPanel = {};
    lobbyStateObject = {};
    // The object that carries the lobby's settings between scenes goes too, so the next session
    // does not inherit them.
    if (IntersceneGlobal* g = IntersceneGlobal::Find(engine())) engine().Destroy(g->gameObject());
    DestroySessionEntries();
    // Left set, this flag would make OnSessionListChanged ignore the lists of the next session.
    searchingForGames = false;
    awaitingStart_ = false;
    lobbyNames_.clear();
    startingPanel.Show();
    for (ui::Panel* p : {&multiplayerPanel, &sessionsPanel, &nameGamePanel, &blankGameNamePrompt})
        p->Hide();
    noServersFoundTMP.Hide();
    for (ui::Image* symbol : {&searchingForGamesLS, &joiningServerLS, &launchingGameLS})
        symbol->Hide();
}

// ---------------------------------------------------------------- players coming and going

void SessionMenu::OnEvent(const PlayerConnectedEvent& e) {
    NetSession& net = Net();
    // The server alone changes the player list; the event has no effect on the other peers.
    if (!net.IsServer()) return;
    GameObject* o = lobbyStateObject.get();
    LobbyCallbacks* lobby = o ? o->GetComponent<LobbyCallbacks>() : nullptr;
    if (!lobby) return;
    // Checked before adding, so a surplus player is turned away with a reason and gets no entry in
    // lobbyNames_.
    if (lobby->full()) {
        Log::Warningf("{} cannot join: the lobby is full", e.username);
        if (const Connection* c = net.FindPeer(e.raisedBy))
            net.Disconnect(c->id, "The session is full");
        return;
    }
    // Remembered by peer because a disconnect reports the connection and not the username. A
    // refused add leaves no entry, so a later disconnect removes nobody.
    if (lobby->AddPlayer(e.username, e.costume)) lobbyNames_[e.raisedBy] = e.username;
}

void SessionMenu::OnEvent(const ChangedCostumeEvent& e) {
    if (LobbyCallbacks* lobby = FindLobby(engine())) lobby->SyncCostume(e.username, e.costume);
}

void SessionMenu::OnDisconnected(const Connection& connection, const std::string& reason) {
    if (connection.peer == kHostPeer) {  // this peer is a client, and its host went
        LeaveLobby();
        // Posted after the reset, so the player reads the reason on the first panel.
        ShowNotice(HostLeftText(reason));
        return;
    }
    auto it = lobbyNames_.find(connection.peer);
    // A peer turned away from a full lobby, or one that never announced itself, has no entry and
    // nothing to undo.
    if (it == lobbyNames_.end()) return;
    GameObject* o = lobbyStateObject.get();
    if (LobbyCallbacks* lobby = o ? o->GetComponent<LobbyCallbacks>() : nullptr)
        lobby->RemovePlayer(it->second);
    lobbyNames_.erase(it);
}

}  // namespace quarrow
