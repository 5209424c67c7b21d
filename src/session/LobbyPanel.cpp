/*
 * Lays out the lobby screen as widget data and fills in its title and roster; the values and locks
 * of the settings are written from outside. Awake places the fixed widgets, while InstantiateUI
 * builds the three setting groups later and just once, so their captions and arrow labels are
 * empty until it has run. Roster rows are dropped and appended anew through ClearPlayers and
 * NewPlayer, which leaves their arrows without click handlers until the lobby's behaviour wires
 * them.
 */
#include "session/LobbyPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/settings/SettingsStore.h"
#include "session/CharacterCatalogue.h"

namespace quarrow {
namespace {

constexpr const char* kSinglePlayerTitle = "Singleplayer";
const glm::vec4 kWhite{1.0f};

// The settings column: each setting's caption over its value, between its two arrows.
constexpr float kSettingsColumn = 0.73f;

// Puts the pivot in the middle, so position names the rect's centre and widgets of different sizes
// line up on one column.
ui::RectLayout Centred(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    ui::RectLayout r = ui::RectLayout::At(anchor, position, size);
    r.pivot = {0.5f, 0.5f};
    return r;
}

// Places a group around y, with x measured from the settings column. The value is 380 wide and
// reaches 190 to either side, so the 72-wide arrows centred at 230 begin just outside it, at 194.
// The arrow names carry the setting, which tells the three pairs apart when buttons are found by
// name.
SettingWidgets SettingGroup(const char* caption, const char* setting, float y) {
    const glm::vec2 column{kSettingsColumn, 0.0f};
    SettingWidgets w;
    w.parent.rect = Centred(column, {0, y}, {620, 120});
    w.caption.text = caption;
    w.caption.rect = Centred(column, {0, y - 44}, {600, 36});
    w.caption.horizontal = ui::Align::Centre;
    w.caption.fontSize = 26;
    w.value.rect = Centred(column, {0, y + 10}, {380, 84});
    w.value.horizontal = ui::Align::Centre;
    w.value.fontSize = 40;
    w.value.bold = true;
    w.lockedIcon.texture = "icon:lock";
    w.lockedIcon.rect = Centred(column, {-300, y + 10}, {40, 48});
    w.lockedIcon.shown = false;
    w.left.name = std::string("Arrow Left ") + setting;
    w.left.button.label = "<";
    w.left.button.rect = Centred(column, {-230, y + 10}, {72, 72});
    w.left.button.fontSize = 40;
    w.right.name = std::string("Arrow Right ") + setting;
    w.right.button.label = ">";
    w.right.button.rect = Centred(column, {230, y + 10}, {72, 72});
    w.right.button.fontSize = 40;
    return w;
}

}  // namespace

void LobbyPanel::Awake() {
    using ui::RectLayout;
    panelForSizing = RectLayout::Fill(50.0f);
    sessionTitle.rect = Centred({0.5f, 0.0f}, {0, 70}, {1400, 90});
    sessionTitle.horizontal = ui::Align::Centre;
    sessionTitle.fontSize = 64;
    sessionTitle.bold = true;
    sessionTitle.gradient = ui::VerticalGradient{{1.0f, 0.88f, 0.48f, 1}, {0.94f, 0.47f, 0.12f, 1}};
    for (HintPanel* h : {&hostHint, &clientHint}) {
        h->panel.rect = Centred({0.5f, 0.5f}, {0, 0}, {900, 380});
        h->panel.shown = false;
        h->text.rect = Centred({0.5f, 0.5f}, {0, -50}, {800, 240});
        h->text.wrap = true;
        h->text.fontSize = 32;
        h->text.horizontal = ui::Align::Centre;
        h->closeButton.label = "Got it";
        h->closeButton.rect = Centred({0.5f, 1.0f}, {0, -60}, {260, 76});
        // The handler keeps a pointer to this panel's own hint member, so it holds good only while
        // the LobbyPanel stays where it is in memory.
        h->closeButton.onClick = [h] { h->panel.Hide(); };
    }
    hostHint.text.text =
        "Your session is listed for other players now. When everyone is in, pick the map, the "
        "difficulty and the time of day, then press Start.";
    clientHint.text.text =
        "You are in the host's lobby. Pick your costume with the arrows beside your name; the "
        "host chooses the settings and starts the game.";
    playerCountTMP.rect = Centred({0.27f, 0.0f}, {0, 150}, {500, 50});
    playerCountTMP.horizontal = ui::Align::Centre;
    // The height fits four rows exactly: 4 x 152 plus 3 gaps of 16 is 656. A new row height or
    // spacing needs a new height here, and a new centre to keep the top edge at 182.
    displayedNames.rect = Centred({0.27f, 0.0f}, {0, 510}, {820, 656});
    displayedNames.rowHeight = 152.0f;
    displayedNames.spacing = 16.0f;
    lobbyBackground.rect = Centred({kSettingsColumn, 0.0f}, {0, 285}, {250, 250});
    lobbyBackground.rounding = 10.0f;
    lobbyBackground.placeholder = {0.0f, 0.0f, 0.0f, 0.3f};
    startGameButton.label = "<b>Start</b>";
    startGameButton.rect = Centred({kSettingsColumn, 1.0f}, {0, -70}, {420, 96});
    startGameButton.fontSize = 46;
    leaveButton.label = "Leave";
    leaveButton.rect = Centred({0.27f, 1.0f}, {0, -70}, {300, 84});
    lockedReasonTMP.rect = Centred({kSettingsColumn, 1.0f}, {0, -160}, {820, 70});
    lockedReasonTMP.horizontal = ui::Align::Centre;
    lockedReasonTMP.wrap = true;
    lockedReasonTMP.fontSize = 28;
    lockedReasonTMP.shown = false;
}

void LobbyPanel::Start() {
    panel.rect = panelForSizing;
}

void LobbyPanel::SetTitle(const std::string& newTitle) {
    sessionTitle.text = newTitle == kSinglePlayerTitle ? newTitle : newTitle + " Lobby";
}

void LobbyPanel::NewPlayer(const std::string& username, int costume) {
    LobbyHeadshots& entry = displayedNames.Add();
    entry.username.text = username;
    entry.username.fontSize = 40;
    ShowHeadshot(entry, costume);
    // An entry is this player's own when its name equals the stored username, the same setting by
    // which ChangeCostume finds its row.
    const bool own = username == engine().settings().GetString("username");
    for (NamedButton& arrow : entry.arrowSelectors) {
        arrow.button.label = arrow.name == "Arrow Left Heads" ? "<" : ">";
        arrow.button.shown = own;
    }
    usernames.push_back(username);
}

void LobbyPanel::ClearPlayers() {
    displayedNames.Clear();
    usernames.clear();
}

// Without a catalogue, or when At gives null, the picture and the name are emptied while size and
// colour keep their former values.
void LobbyPanel::ShowHeadshot(LobbyHeadshots& entry, int costume) const {
    const Character* ch = menuScript ? menuScript->At(costume) : nullptr;
    if (!ch) {
        entry.lobbyHeadshot.texture.clear();
        entry.characterName.text.clear();
        return;
    }
    entry.lobbyHeadshot.texture = ch->headshot;
    entry.characterName.text = ch->name;
    entry.lobbyHeadshot.rect.size = ch->name == "Rokrat" ? menuScript->rokratHeadshotDimensions
                                                         : menuScript->defaultHeadshotDimensions;
    const bool gold = ch->name == "Golden Kraty" || ch->name == "Golden Kratman";
    // Set in both cases because an entry is reused when its player changes costume: after a gold
    // name the next one has to turn white again.
    entry.characterName.colour = gold ? goldTextColor : kWhite;
}

void LobbyPanel::InstantiateUI() {
    // A second run would put fresh groups in place of the old ones and lose the arrows' click
    // handlers, the values and the lock icons.
    if (uiInstantiated) return;
    uiInstantiated = true;
    playerCountTMP.text.clear();
    mapParent = SettingGroup("Map", "Map", 505);
    // Room for the random map's two lines.
    mapParent.caption.rect.position.y -= 16;
    mapParent.value.fontSize = 36;
    // The value is centred at 505 + 10 = 515, so at 64 high it ends at 547, and the next caption
    // starts at 625 - 44 - 18 = 563.
    mapParent.value.rect.size.y = 64;  // the two lines shrink to it, clear of "Difficulty"
    difficultyTMP = SettingGroup("Difficulty", "Difficulty", 625);
    timeParent = SettingGroup("Time", "Time", 750);
    // The later call gets the higher order, so the client hint lies above the host hint if both
    // are shown.
    BringToFront(hostHint);
    BringToFront(clientHint);
    playerCountTMP.Hide();
}

// The setting arrows come first, left before right, then both arrows of each roster entry, hidden
// ones included. The roster pointers lead into the rows themselves and go stale once ClearPlayers
// empties the list.
std::vector<NamedButton*> LobbyPanel::Buttons() {
    std::vector<NamedButton*> out;
    for (SettingWidgets* w : {&mapParent, &difficultyTMP, &timeParent}) {
        out.push_back(&w->left);
        out.push_back(&w->right);
    }
    for (LobbyHeadshots& entry : displayedNames.rows)
        for (NamedButton& arrow : entry.arrowSelectors) out.push_back(&arrow);
    return out;
}

}  // namespace quarrow
