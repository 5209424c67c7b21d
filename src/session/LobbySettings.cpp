// The lobby's three settings: the host's arrows, every peer's display of them, and the locks.
#include <optional>

#include "match/IntersceneGlobal.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "session/LevelRequirements.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"

namespace quarrow {
namespace {

std::string Number(int value) {
    return ui::FormatNumber(std::int64_t(value));
}

// Steps value by i and wraps it into [0, highest].
int Wrapped(int value, int i, int highest) {
    // Goes to the far end without carrying a remainder: with highest 3, 3 + 1 gives 0 and 0 - 1
    // gives 3, but 3 + 2 gives 0 as well.
    value += i;
    if (value > highest) value = 0;
    if (value < 0) value = highest;
    return value;
}

}  // namespace

// Writes the lobby state and remembers the value in the settings store. The panel's texts and the
// locks are left to the Sync methods, and an unknown setting name changes nothing.
void LobbyCallbacks::ChangeSetting(const std::string& setting, int i) {
    if (!IsHost()) return;
    LobbyState& s = state();
    SettingsStore& store = engine().settings();
    LobbyPanel* panel = Panel();
    if (setting == "difficulty") {
        const int highest = panel ? panel->numDifficulties : 3;
        s.Setdifficulty(Wrapped(s.difficulty(), i, highest));
        store.SetInt("lastDifficulty", s.difficulty());
    } else if (setting == "map") {
        // Without a panel the list of maps is not at hand, and a highest index of 0 makes each
        // step end on map 0.
        const int highest = panel ? int(panel->maps.size()) - 1 : 0;
        s.SetactiveMap(Wrapped(s.activeMap(), i, highest));
        store.SetInt("lastMap", s.activeMap());
    } else if (setting == "time") {
        const int highest = panel ? panel->numTimes : 1;
        s.Settime(Wrapped(s.time(), i, highest));
        store.SetInt("lastTime", s.time());
    }
}

void LobbyCallbacks::SyncDifficulty() {
    // Cleared first so that the check below decides afresh: LockModeLogic sets flags but does not
    // clear them, so an old lock would stay.
    lockedDifficulty = false;
    const std::optional<Difficulty> difficulty = DifficultyFromInt(state().difficulty());
    if (!difficulty) return;  // a value outside the table shows nothing
    LobbyPanel* panel = Panel();
    const std::string name(DifficultyName(*difficulty));
    if (panel) panel->difficultyLevelTMP().text = name;
    int needed = 0;  // Easy and Normal are always open
    if (panel && *difficulty == Difficulty::Hard) needed = panel->hardUnlockScore;
    if (panel && *difficulty == Difficulty::Nightmare) needed = panel->nightmareUnlockScore;
    // Compares this peer's own score, which has to reach the threshold: with 5000 needed, 4999
    // locks and 5000 opens.
    if (engine().settings().GetInt("totalScore") < needed)
        LockModeLogic("difficulty", name + ": <b>" + Number(needed) + "</b> total score");
    else
        LockModeLogic("");
    // Passed on even when locked, since a lock works on the start button and not on the value.
    if (intersceneGlobalScript) intersceneGlobalScript->difficulty = *difficulty;
}

void LobbyCallbacks::SyncActiveMap() {
    lockedMap = false;
    // The night check depends on the map, so a new map has to run it again. It goes first, which
    // gives the map's own LockModeLogic call below the last word on the reason text.
    SyncTime();
    const int map = state().activeMap();
    LobbyPanel* panel = Panel();
    if (panel && map >= 0 && map < int(panel->maps.size())) {
        const auto& maps = panel->maps;
        panel->mapNameTMP().text = maps[std::size_t(map)];
        if (map < int(panel->levelScreenshots.size()))
            panel->lobbyBackground.texture = panel->levelScreenshots[std::size_t(map)];
        if (panel->backgroundColors.size() > 1)
            panel->lobbyBackground.tint = panel->backgroundColors[1];
        if (map == 0) {
            panel->mapNameTMP().text = "Randomly\nGenerated";
            if (!panel->backgroundColors.empty())
                panel->lobbyBackground.tint = panel->backgroundColors[0];
            LockModeLogic("");
        }
        // Maps from startLockedMapsIndex upward are locked, and the reason names the map before:
        // with an index of 3, map 3 asks for a round on map 2. The test map > 0 keeps map - 1
        // inside the list and sends the random map to the else branch.
        const LevelRequirements* requirements = panel->levelRequirements;
        if (requirements && map >= requirements->startLockedMapsIndex && map > 0)
            LockModeLogic("map", "Survive to round " + Number(requirements->unlockRequirement) +
                                     " on <b>" + maps[std::size_t(map - 1)] + "</b> to unlock " +
                                     maps[std::size_t(map)]);
        else
            LockModeLogic("");
    }
    if (intersceneGlobalScript) intersceneGlobalScript->map = map;
}

void LobbyCallbacks::SyncTime() {
    lockedTime = false;
    const std::optional<TimeOfDay> time = TimeOfDayFromInt(state().time());
    if (!time) return;  // a value outside the table shows nothing
    LobbyPanel* panel = Panel();
    if (panel) panel->timeTMP().text = std::string(TimeOfDayName(*time));
    const int map = state().activeMap();
    const bool known = panel && map >= 0 && map < int(panel->maps.size());
    const std::string mapName = known ? panel->maps[std::size_t(map)] : std::string();
    const int needed = panel ? panel->unlockNightOnRound : 0;
    // The best round is stored under the map's listed name plus "Best", so a map listed as
    // "Random" is looked up as "RandomBest", whatever text the panel shows for it. Without a known
    // map there is no key to ask for, and night is not locked.
    if (*time == TimeOfDay::Night && known && engine().settings().GetInt(mapName + "Best") < needed)
        LockModeLogic("time", "Survive to round " + Number(needed) + " on <b>" + mapName +
                                  "</b> to play at Night");
    else
        LockModeLogic("");
    if (intersceneGlobalScript) intersceneGlobalScript->time = *time;
}

// Raises the flag of mode, then redraws button, icons and reason from the three flags together. An
// empty mode therefore means that nothing new is locked, not that the lobby is open.
void LobbyCallbacks::LockModeLogic(const std::string& mode, const std::string& lockedReasonText) {
    if (mode == "map") lockedMap = true;
    if (mode == "difficulty") lockedDifficulty = true;
    if (mode == "time") lockedTime = true;
    LobbyPanel* panel = Panel();
    if (!panel) return;
    const bool locked = lockedMap || lockedDifficulty || lockedTime;
    panel->startGameButton.interactable = !locked;
    panel->lockedReasonTMP.SetShown(locked);
    if (locked) panel->lockedReasonTMP.text = "All modes must be unlocked to play";
    // A given reason replaces the general text. If the difficulty is locked and the host then
    // picks an open map, the call with "" leaves the general text and the difficulty's icon
    // showing.
    if (!mode.empty()) panel->lockedReasonTMP.text = lockedReasonText;
    panel->lockedMapIcon().SetShown(lockedMap);
    panel->lockedDifficultyIcon().SetShown(lockedDifficulty);
    panel->lockedTimeIcon().SetShown(lockedTime);
    // Comes last to override what was set above: whatever the locks say, a client cannot press
    // Start and reads the text for clients.
    if (!IsHost()) {
        panel->startGameButton.interactable = false;
        panel->lockedReasonTMP.text = panel->lockedTextForClients;
        panel->lockedReasonTMP.Show();
    }
}

// Stores the map before asking for the scene change, under a key apart from the "lastMap" of
// ChangeSetting. The locks are not looked at here; LockModeLogic applies them through the start
// button.
void LobbyCallbacks::StartGame() {
    engine().settings().SetInt("map", state().activeMap());
    engine().LoadScene(1);
}

}  // namespace quarrow
