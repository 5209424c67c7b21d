#include "session/LobbyPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/settings/SettingsStore.h"
#include "session/CharacterCatalogue.h"

namespace quarrow {
namespace {

constexpr const char* kSinglePlayerTitle = "Singleplayer";
const glm::vec4 kWhite{1.0f};

SettingWidgets SettingGroup(const char* caption, const char* setting, float y) {
    using ui::RectLayout;
    SettingWidgets w;
    w.parent.rect = RectLayout::At({0.72f, 0.0f}, {0, y}, {620, 150});
    w.caption.text = caption;
    w.caption.rect = RectLayout::At({0.72f, 0.0f}, {0, y - 45}, {600, 40});
    w.caption.horizontal = ui::Align::Centre;
    w.caption.fontSize = 30;
    w.value.rect = RectLayout::At({0.72f, 0.0f}, {0, y + 15}, {400, 80});
    w.value.horizontal = ui::Align::Centre;
    w.value.fontSize = 44;
    w.value.bold = true;
    w.lockedIcon.texture = "icon:lock";
    w.lockedIcon.rect = RectLayout::At({0.72f, 0.0f}, {170, y + 15}, {48, 48});
    w.lockedIcon.shown = false;
    w.left.name = std::string("Arrow Left ") + setting;
    w.left.button.label = "<";
    w.left.button.rect = RectLayout::At({0.72f, 0.0f}, {-250, y + 15}, {72, 72});
    w.right.name = std::string("Arrow Right ") + setting;
    w.right.button.label = ">";
    w.right.button.rect = RectLayout::At({0.72f, 0.0f}, {250, y + 15}, {72, 72});
    return w;
}

}  // namespace

void LobbyPanel::Awake() {
    using ui::RectLayout;
    panelForSizing = RectLayout::Fill(60.0f);
    sessionTitle.rect = RectLayout::At({0.5f, 0.0f}, {0, 110}, {1200, 90});
    sessionTitle.horizontal = ui::Align::Centre;
    sessionTitle.fontSize = 64;
    sessionTitle.bold = true;
    for (HintPanel* h : {&hostHint, &clientHint}) {
        h->panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {900, 360});
        h->panel.shown = false;
        h->text.rect = RectLayout::At({0.5f, 0.5f}, {0, -40}, {820, 240});
        h->text.wrap = true;
        h->text.fontSize = 32;
        h->closeButton.label = "Got it";
        h->closeButton.rect = RectLayout::At({0.5f, 0.5f}, {0, 120}, {260, 70});
        h->closeButton.onClick = [h] { h->panel.Hide(); };
    }
    hostHint.text.text =
        "Your session is listed for other players now. When everyone is in, pick the map, the "
        "difficulty and the time of day, then press Start.";
    clientHint.text.text =
        "You are in the host's lobby. Pick your costume with the arrows beside your name; the "
        "host chooses the settings and starts the game.";
    playerCountTMP.rect = RectLayout::At({0.25f, 0.0f}, {0, 200}, {500, 50});
    playerCountTMP.horizontal = ui::Align::Centre;
    displayedNames.rect = RectLayout::At({0.25f, 0.0f}, {0, 520}, {760, 560});
    displayedNames.rowHeight = 130.0f;
    lobbyBackground.rect = RectLayout::Fill();
    startGameButton.label = "<b>Start</b>";
    startGameButton.rect = RectLayout::At({0.72f, 1.0f}, {0, -110}, {420, 100});
    startGameButton.fontSize = 44;
    leaveButton.label = "Leave";
    leaveButton.rect = RectLayout::At({0.12f, 1.0f}, {0, -110}, {300, 90});
    lockedReasonTMP.rect = RectLayout::At({0.72f, 1.0f}, {0, -200}, {760, 60});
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
    entry.characterName.colour = gold ? goldTextColor : kWhite;
}

void LobbyPanel::InstantiateUI() {
    if (uiInstantiated) return;
    uiInstantiated = true;
    playerCountTMP.text.clear();
    difficultyTMP = SettingGroup("Difficulty", "Difficulty", 420);
    mapParent = SettingGroup("Map", "Map", 240);
    timeParent = SettingGroup("Time", "Time", 600);
    BringToFront(hostHint);
    BringToFront(clientHint);
    playerCountTMP.Hide();
}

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
