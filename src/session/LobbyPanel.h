#pragma once
// The lobby panel: its title, the two hints, the roster (one entry per player with the costume's
// headshot and, on this player's own entry, the costume arrows), the player count, and the
// settings widgets (map, difficulty, time of day, each with its lock icon and arrows), the lock
// reason and the start button. It is a view model: the lobby's behaviour (LobbyCallbacks) and
// the session menu write it, tests read it, a screen draws it.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class CharacterCatalogue;
class LevelRequirements;

// A button found by its name, as the lobby wires its arrows.
struct NamedButton {
    std::string name;
    ui::Button button;
};

// A hint panel over the lobby (how hosting or joining works), with a close button.
struct HintPanel {
    ui::Panel panel;
    ui::Text text;
    ui::Button closeButton;
    int frontOrder = 0;  // drawn above the panel's other children in increasing order
};

// One roster entry (the entry's text is the player's name) and its LobbyHeadshots.
struct LobbyHeadshots {
    ui::Text username;
    ui::Image lobbyHeadshot;
    ui::Text characterName;
    std::array<NamedButton, 2> arrowSelectors{NamedButton{"Arrow Left Heads", {}},
                                              NamedButton{"Arrow Right Heads", {}}};
};

// A setting's widget group: its caption, the value, the lock icon and the two arrows.
struct SettingWidgets {
    ui::Panel parent;
    ui::Text caption;
    ui::Text value;
    ui::Image lockedIcon;
    NamedButton left, right;
};

class LobbyPanel : public Component {
public:
    // Scene data (data/session.toml and the scene's map list).
    ComponentRef<CharacterCatalogue> menuScript;     // the menu's catalogue object
    LevelRequirements* levelRequirements = nullptr;  // on this object
    std::vector<std::string> maps;  // index = map index; 0 the random map ("Random")
    int numDifficulties = 3;        // highest difficulty index
    int hardUnlockScore = 0, nightmareUnlockScore = 0;
    int numTimes = 1;  // highest time index
    int unlockNightOnRound = 0;
    std::string lockedTextForClients;
    std::vector<glm::vec4> backgroundColors;    // [0] the random map's, [1] the fixed maps'
    std::vector<std::string> levelScreenshots;  // texture names, index = map index
    glm::vec4 goldTextColor{1.0f, 0.84f, 0.29f, 1.0f};
    ui::RectLayout panelForSizing;

    // Widgets.
    ui::Panel panel;
    ui::Text sessionTitle;
    HintPanel hostHint, clientHint;
    ui::Text playerCountTMP;
    ui::List<LobbyHeadshots> displayedNames;  // the roster entries, top to bottom
    std::vector<std::string> usernames;       // the names of the entries
    ui::Image lobbyBackground;
    ui::Button startGameButton;
    ui::Button leaveButton;
    ui::Text lockedReasonTMP;
    // Built by InstantiateUI: the texts the Parts call difficultyTMP, difficultyLevelTMP,
    // mapNameTMP, timeTMP and the lock icons are the fields of these groups.
    SettingWidgets difficultyTMP, mapParent, timeParent;
    bool uiInstantiated = false;

    void Awake() override;
    void Start() override;

    // The title; " Lobby" is appended unless it is the single-player title.
    void SetTitle(const std::string& newTitle);
    // Appends a roster entry for username in its costume, with arrows only on this peer's own.
    void NewPlayer(const std::string& username, int costume);
    void ClearPlayers();
    // Shows the costume's headshot, name and name colour on an entry.
    void ShowHeadshot(LobbyHeadshots& entry, int costume) const;
    // Builds the settings widgets (once).
    void InstantiateUI();
    // Every button under the panel with its name (the settings arrows among them).
    std::vector<NamedButton*> Buttons();
    void BringToFront(HintPanel& hint) { hint.frontOrder = ++frontCounter_; }

    ui::Text& difficultyLevelTMP() { return difficultyTMP.value; }
    ui::Text& mapNameTMP() { return mapParent.value; }
    ui::Text& timeTMP() { return timeParent.value; }
    ui::Image& lockedDifficultyIcon() { return difficultyTMP.lockedIcon; }
    ui::Image& lockedMapIcon() { return mapParent.lockedIcon; }
    ui::Image& lockedTimeIcon() { return timeParent.lockedIcon; }

private:
    int frontCounter_ = 0;
};

}  // namespace quarrow
