// The lobby entity coming into existence on a peer, and the panel it shows itself on.
#include "session/LobbyCallbacks.h"

#include "match/IntersceneGlobal.h"
#include "platform/settings/SettingsStore.h"
#include "session/CharacterCatalogue.h"
#include "session/LobbyPanel.h"

namespace quarrow {
namespace {

struct ArrowAction {
    const char* button;
    const char* setting;
    int step;
};
constexpr ArrowAction kArrows[] = {
    {"Arrow Right Map", "map", +1},
    {"Arrow Left Map", "map", -1},
    {"Arrow Right Difficulty", "difficulty", +1},
    {"Arrow Left Difficulty", "difficulty", -1},
    {"Arrow Right Time", "time", +1},
    {"Arrow Left Time", "time", -1},
};

// A new lobby starts from fresh settings: one left by an earlier lobby goes.
IntersceneGlobal& FreshIntersceneGlobal(Engine& engine) {
    for (IntersceneGlobal* old : engine.FindComponents<IntersceneGlobal>(true))
        engine.Destroy(old->gameObject());
    return IntersceneGlobal::Create(engine);
}

}  // namespace

LobbyCallbacks* FindLobby(Engine& engine) {
    return engine.FindComponent<LobbyCallbacks>(true);
}

void LobbyCallbacks::Attached() {
    Engine& e = engine();
    menuScript = e.FindComponent<CharacterCatalogue>(true);
    intersceneGlobalScript = &FreshIntersceneGlobal(e);
    if (menuScript) intersceneGlobalScript->costumeNames = menuScript->Names();

    LobbyState& s = state();
    s.Subscribe("numPlayers", [this] { RosterChanged(); });
    s.Subscribe("activeMap", [this] { SyncActiveMap(); });
    s.Subscribe("difficulty", [this] { SyncDifficulty(); });
    s.Subscribe("time", [this] { SyncTime(); });
    // The host writes a row before the count; a copy may receive the count first (properties
    // arrive in schema order), so it redraws once the whole update is in.
    if (!isOwner()) {
        s.Subscribe("usernames[]", [this] { RosterChanged(); });
        s.Subscribe("costumes[]", [this] { RosterChanged(); });
    }

    if (LobbyPanel* panel = e.FindComponent<LobbyPanel>()) {
        lobbyPanelScript = panel;
        ShowOnPanel();
    }

    if (isOwner()) {
        const SettingsStore& settings = e.settings();
        s.SetnumPlayers(0);
        AddPlayer(settings.GetString("username"), settings.GetInt("playerCostume"));
        s.Setdifficulty(settings.GetInt("lastDifficulty"));
        SyncDifficulty();
        s.SetactiveMap(settings.GetInt("lastMap"));
        SyncActiveMap();
        s.Settime(settings.GetInt("lastTime"));
        SyncTime();
    }
    // Stored choices out of range come back into range (and are stored again); the map and the
    // time as well as the difficulty, so a damaged setting never points past the lists.
    ChangeSetting("difficulty", 0);
    ChangeSetting("map", 0);
    ChangeSetting("time", 0);
}

void LobbyCallbacks::Detached() {
    // The game scene can replace the menu in the very tick the last roster values came in: what
    // the game reads is brought up to date before the lobby goes.
    if (std::exchange(rosterDirty_, false)) SyncSettingsTable();
}

void LobbyCallbacks::Update() {
    if (rosterDirty_) {
        rosterDirty_ = false;
        SyncNumPlayers();
    }
}

void LobbyCallbacks::RosterChanged() {
    if (isOwner())
        SyncNumPlayers();
    else
        rosterDirty_ = true;
}

LobbyPanel* LobbyCallbacks::Panel() const {
    return lobbyPanelScript;
}

void LobbyCallbacks::AddLobbyPanel(LobbyPanel& panel) {
    if (Panel() == &panel) return;
    lobbyPanelScript = &panel;
    ShowOnPanel();
    SyncNumPlayers();
    SyncActiveMap();
    SyncDifficulty();
}

// The panel's settings widgets, their arrows, and on a client the panel made read-only.
void LobbyCallbacks::ShowOnPanel() {
    LobbyPanel* panel = Panel();
    if (!panel) return;
    panel->InstantiateUI();
    WireSettingArrows();
    if (isOwner()) return;
    panel->startGameButton.interactable = false;
    panel->lockedReasonTMP.text = panel->lockedTextForClients;
    panel->lockedReasonTMP.Show();
    for (ui::Button* b : arrowButtons) b->Hide();
}

void LobbyCallbacks::WireSettingArrows() {
    arrowButtons.clear();
    for (NamedButton* b : Panel()->Buttons())
        for (const ArrowAction& a : kArrows)
            if (b->name == a.button) {
                const std::string setting = a.setting;
                const int step = a.step;
                b->button.onClick = [this, setting, step] { ChangeSetting(setting, step); };
                arrowButtons.push_back(&b->button);
            }
}

bool LobbyCallbacks::IsHost() const {
    return const_cast<LobbyCallbacks*>(this)->isOwner();
}

int LobbyCallbacks::CostumeCount() const {
    return menuScript ? int(menuScript->characters.size()) : 0;
}

}  // namespace quarrow
