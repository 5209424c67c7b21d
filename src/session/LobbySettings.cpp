// The lobby's three settings: the host's arrows, every peer's display of them, and the locks.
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
    value += i;
    if (value > highest) value = 0;
    if (value < 0) value = highest;
    return value;
}

}  // namespace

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
    lockedDifficulty = false;
    const int difficulty = state().difficulty();
    LobbyPanel* panel = Panel();
    const int totalScore = engine().settings().GetInt("totalScore");
    const auto show = [&](const char* text) {
        if (panel) panel->difficultyLevelTMP().text = text;
    };
    switch (difficulty) {
        case 0:
            show("Easy");
            LockModeLogic("");
            break;
        case 1:
            show("Normal");
            LockModeLogic("");
            break;
        case 2: {
            show("Hard");
            const int needed = panel ? panel->hardUnlockScore : 0;
            if (totalScore < needed)
                LockModeLogic("difficulty", "Hard: <b>" + Number(needed) + "</b> total score");
            else
                LockModeLogic("");
            break;
        }
        case 3: {
            show("Nightmare");
            const int needed = panel ? panel->nightmareUnlockScore : 0;
            if (totalScore < needed)
                LockModeLogic("difficulty", "Nightmare: <b>" + Number(needed) + "</b> total score");
            else
                LockModeLogic("");
            break;
        }
        default:
            break;
    }
    if (const auto d = DifficultyFromInt(difficulty); d && intersceneGlobalScript)
        intersceneGlobalScript->difficulty = *d;
}

void LobbyCallbacks::SyncActiveMap() {
    lockedMap = false;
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
    const int time = state().time();
    LobbyPanel* panel = Panel();
    if (time == 0) {
        if (panel) panel->timeTMP().text = "Day";
        LockModeLogic("");
    } else if (time == 1) {
        if (panel) panel->timeTMP().text = "Night";
        const int map = state().activeMap();
        const bool known = panel && map >= 0 && map < int(panel->maps.size());
        const std::string mapName = known ? panel->maps[std::size_t(map)] : std::string();
        const int needed = panel ? panel->unlockNightOnRound : 0;
        if (known && engine().settings().GetInt(mapName + "Best") < needed)
            LockModeLogic("time", "Survive to round " + Number(needed) + " on <b>" + mapName +
                                      "</b> to play at Night");
        else
            LockModeLogic("");
    }
    if (const auto t = TimeOfDayFromInt(time); t && intersceneGlobalScript)
        intersceneGlobalScript->time = *t;
}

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
    if (!mode.empty()) panel->lockedReasonTMP.text = lockedReasonText;
    panel->lockedMapIcon().SetShown(lockedMap);
    panel->lockedDifficultyIcon().SetShown(lockedDifficulty);
    panel->lockedTimeIcon().SetShown(lockedTime);
    if (!IsHost()) {
        panel->startGameButton.interactable = false;
        panel->lockedReasonTMP.text = panel->lockedTextForClients;
        panel->lockedReasonTMP.Show();
    }
}

void LobbyCallbacks::StartGame() {
    engine().settings().SetInt("map", state().activeMap());
    engine().LoadScene(1);
}

}  // namespace quarrow
