// The lobby's roster: players joining and leaving, the roster drawn on the panel, and costumes.
#include <algorithm>

#include "match/IntersceneGlobal.h"
#include "netmodel/Events.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "session/CharacterCatalogue.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"

namespace quarrow {

// Writes the new row at index n, which is the first free one because RemovePlayer leaves no gaps.
// The name is checked before the room, so a duplicate in a full roster is reported as a duplicate.
bool LobbyCallbacks::AddPlayer(const std::string& username, int costume) {
    if (!isOwner()) return false;
    LobbyState& s = state();
    const int n = std::clamp(s.numPlayers(), 0, kRosterSize);
    for (int i = 0; i < n; ++i)
        if (s.usernames(i) == username) {
            Log::Warningf("{} is already in the lobby", username);
            return false;
        }
    if (n >= kRosterSize) {
        Log::Warningf("The lobby is full: {} was not added", username);
        return false;
    }
    if (costume < 0 || costume >= CostumeCount()) {
        Log::Warningf("{} asked for costume {}, which does not exist; the first costume is worn",
                      username, costume);
        costume = 0;
    }
    s.Setusernames(n, username);
    s.Setcostumes(n, costume);
    // The count goes up last, so the row it newly covers already has its name and costume.
    s.SetnumPlayers(n + 1);
    Log::Infof("{} joined with costume: {}", username, costume);
    return true;
}

bool LobbyCallbacks::RemovePlayer(const std::string& username) {
    if (!isOwner()) return false;
    LobbyState& s = state();
    const int n = std::clamp(s.numPlayers(), 0, kRosterSize);
    int row = -1;
    for (int i = 0; i < n && row < 0; ++i)
        if (s.usernames(i) == username) row = i;
    if (row < 0) return false;
    // Closes the gap and keeps the order of joining. With three players and row 0 leaving, row 1
    // moves to 0 and row 2 to 1, then row 2 is blanked and the count becomes 2. For the last row
    // the loop does nothing. A row was found, so n is at least 1 and n - 1 is a valid index.
    for (int i = row; i + 1 < n; ++i) {
        s.Setusernames(i, s.usernames(i + 1));
        s.Setcostumes(i, s.costumes(i + 1));
    }
    s.Setusernames(n - 1, "");
    s.Setcostumes(n - 1, 0);
    s.SetnumPlayers(n - 1);
    Log::Infof("{} left the lobby", username);
    return true;
}

// Redraws the whole roster from the state instead of patching single rows. The log and the
// IntersceneGlobal table are updated before the return for a missing panel, so they are right on a
// peer that has no panel yet.
void LobbyCallbacks::SyncNumPlayers() {
    LobbyState& s = state();
    const int n = std::clamp(s.numPlayers(), 0, kRosterSize);
    LobbyPanel* panel = Panel();
    if (panel) panel->playerCountTMP.text = "Players: " + std::to_string(s.numPlayers());
    LogRoster();
    SyncSettingsTable();
    if (!panel) return;
    panel->ClearPlayers();
    for (int i = 0; i < n; ++i) panel->NewPlayer(std::string(s.usernames(i)), s.costumes(i));
    // The rows have just been made anew and their arrows need handlers again. WireCostumeArrows
    // uses Panel() unchecked and relies on the return above.
    WireCostumeArrows();
}

// One line each time the roster changes, on every peer (for the logs and the tests).
void LobbyCallbacks::LogRoster() {
    LobbyState& s = state();
    std::string line;
    for (int i = 0; i < std::clamp(s.numPlayers(), 0, kRosterSize); ++i) {
        const Character* c = menuScript ? menuScript->At(s.costumes(i)) : nullptr;
        line += (line.empty() ? "" : ", ") + std::string(s.usernames(i)) + " (" +
                (c ? c->name : std::to_string(s.costumes(i))) + ")";
    }
    // loggedRoster_ starts out empty, so an empty roster is not logged until somebody has been in
    // it.
    if (line == loggedRoster_) return;
    loggedRoster_ = line;
    Log::Infof("The roster: {}", line);
}

// The roster's count and costumes into IntersceneGlobal.
void LobbyCallbacks::SyncSettingsTable() {
    LobbyState& s = state();
    const int n = std::clamp(s.numPlayers(), 0, kRosterSize);
    if (IntersceneGlobal* g = intersceneGlobalScript) {
        g->numPlayers = n;
        std::map<std::string, int>& table = g->costumes;
        // A player who left takes their entry along, so a later player of that name starts
        // from their own costume; players listed keep a newer costume from a costume change.
        std::erase_if(table, [&](const auto& entry) {
            for (int i = 0; i < n; ++i)
                if (s.usernames(i) == entry.first) return false;
            return true;
        });
        // try_emplace does nothing for a name already in the table; plain assignment would
        // overwrite a costume set by SyncCostume with the one in the roster row.
        for (int i = 0; i < n; ++i) table.try_emplace(std::string(s.usernames(i)), s.costumes(i));
    }
}

void LobbyCallbacks::WireCostumeArrows() {
    for (LobbyHeadshots& entry : Panel()->displayedNames.rows)
        for (NamedButton& arrow : entry.arrowSelectors) {
            // Rows of other players are wired too, but NewPlayer hides their arrows.
            const int direction = arrow.name == "Arrow Left Heads" ? -1 : +1;
            arrow.button.onClick = [this, direction] { ChangeCostume(direction); };
        }
}

// Walks from the stored costume to the next unlocked one, wrapping at both ends: with 5 costumes,
// +1 from 4 gives 5 and wraps to 0. At single steps the last try lands on the starting costume
// again, so that one can be chosen anew if it is the only unlocked one. The stored choice is
// written after a hit, so a failed search changes nothing.
void LobbyCallbacks::ChangeCostume(int direction) {
    const int count = CostumeCount();
    if (count == 0 || direction == 0) return;
    SettingsStore& settings = engine().settings();
    int costume = settings.GetInt("playerCostume");
    bool found = false;
    for (int tries = 0; tries < count && !found; ++tries) {
        costume += direction;
        if (costume < 0) costume = count - 1;
        if (costume > count - 1) costume = 0;
        found = menuScript->characters[std::size_t(costume)].unlocked;
    }
    if (!found) {
        Log::Error("Every costume is locked: the costume stays as it is");
        return;
    }
    settings.SetInt("playerCostume", costume);
    const std::string username = settings.GetString("username");
    LobbyState& s = state();
    for (int i = 0; i < kRosterSize; ++i) {
        if (s.usernames(i) != username) continue;
        // The owner writes the roster row itself; from another peer the event is what carries the
        // choice out.
        if (isOwner()) s.Setcostumes(i, costume);
        ChangedCostumeEvent changed;
        changed.username = username;
        changed.costume = costume;
        changed.Send(engine());
    }
}

// Applies a costume to the table and the drawn entry without touching the lobby state. The table
// is written just for names found in the roster, so a late change from a player who has left adds
// no entry there.
void LobbyCallbacks::SyncCostume(const std::string& username, int costume) {
    if (costume < 0 || costume >= CostumeCount()) {
        Log::Warningf("{} changed to costume {}, which does not exist", username, costume);
        return;
    }
    LobbyState& s = state();
    for (int i = 0; i < kRosterSize; ++i)
        if (s.usernames(i) == username && intersceneGlobalScript)
            intersceneGlobalScript->costumes[username] = costume;
    if (LobbyPanel* panel = Panel())
        for (LobbyHeadshots& entry : panel->displayedNames.rows)
            if (entry.username.text == username) panel->ShowHeadshot(entry, costume);
}

}  // namespace quarrow
