#pragma once
// The play menu on screen: the session menu's pages (single player or online, host or join, the
// session's name, the session browser) and the lobby, drawn over the title screen's world in its
// look. Title Play opens it; Back on its first page returns to the title. It draws and wires the
// SessionMenu's and the LobbyPanel's view models and owns only their buttons and navigation (and
// the online host's bot buttons, which act on LobbyBots).
#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/MenuNavigation.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class DataTable;
class Engine;
class GameObject;
class LobbyBots;
class LobbyPanel;
class SessionMenu;
struct HintPanel;
struct SettingWidgets;

class SessionScreen : public Component, public ui::Drawable {
public:
    enum class Page { Closed, Start, Online, Naming, Browser, Lobby };

    // --- scene data
    SessionMenu* sessionMenu = nullptr;
    ObjectRef titleScreen;         // hidden while this screen is open
    std::function<void()> onOpen;  // the scene's pictures are asked for on the first open
    glm::vec4 shade{0.02f, 0.03f, 0.05f, 0.7f};
    glm::vec4 slotColour{0.0f, 0.0f, 0.0f, 0.35f};
    glm::vec4 ownSlotColour{0.25f, 0.2f, 0.1f, 0.5f};
    glm::vec4 hostColour{1.0f, 0.76f, 0.28f, 1.0f};
    glm::vec4 lockColour{1.0f, 0.42f, 0.36f, 1.0f};
    glm::vec4 startColour{0.94f, 0.6f, 0.16f, 1.0f};
    glm::vec4 quietColour{0.8f, 0.83f, 0.9f, 1.0f};
    glm::vec4 titleTop{1.0f, 0.88f, 0.48f, 1.0f}, titleBottom{0.94f, 0.47f, 0.12f, 1.0f};
    glm::vec4 quietButton{0.23f, 0.25f, 0.32f, 1.0f};  // the buttons that are not the way on
    float noticeSeconds = 8.0f;
    // The widgets of the pages (laid out by Configure).
    ui::Text heading, subheading, namePrompt, blankNameText, browserEmptyHint, joiningText;
    ui::Button singleButton, onlineButton, startBackButton;
    ui::Button hostButton, joinButton, onlineBackButton;
    ui::Button confirmNameButton, clearNameButton, cancelNameButton;
    ui::Button browserBackButton;
    ui::Text rosterHeading;
    // The host's bot controls: "Add bot" on each open place, "Remove" on each bot's entry.
    std::array<ui::Button, 4> addBotButtons, removeBotButtons;
    NavInput input;
    MenuNavigation navigation;

    // --- running state
    Page page = Page::Closed;

    // data/session.toml's [Screens]: colours and texts.
    void Configure(const DataTable& data);

    void Awake() override;
    void Start() override;
    void Update() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 20; }

    void Open();
    void Close();
    void Back();
    // The page the session menu's state shows.
    Page CurrentPage() const;
    LobbyPanel* lobby() const;
    // The host's bots, when this peer hosts an online lobby (null otherwise).
    LobbyBots* hostBots();

private:
    void LayOut();
    void Go(Page next);
    void BuildNavigation(Page p);
    void WireLobby(LobbyPanel& panel);
    void LogLobby(LobbyPanel& panel);
    void DrawStart(ui::Painter& p);
    void DrawOnline(ui::Painter& p);
    void DrawNaming(ui::Painter& p);
    void DrawBrowser(ui::Painter& p);
    void DrawLobby(ui::Painter& p, LobbyPanel& panel);
    void DrawRoster(ui::Painter& p, LobbyPanel& panel);
    void DrawOpenPlaces(ui::Painter& p, LobbyPanel& panel);
    void WireBotButtons(LobbyPanel& panel);
    int RosterShape(LobbyPanel& panel) const;  // changes when the lobby's buttons do
    void DrawSetting(ui::Painter& p, SettingWidgets& w);
    void DrawHint(ui::Painter& p, HintPanel& hint);
    void DrawNotice(ui::Painter& p);
    void Press(ui::Painter& p, ui::Button& button);
    void DrawSpinner(ui::Painter& p, const ui::Image& symbol) const;
    void DrawLock(ui::Painter& p, const ui::Image& icon) const;

    Page built_ = Page::Closed;  // the page the navigation was built for
    bool pageTold_ = false;      // the log has said which page is shown
    LobbyPanel* wired_ = nullptr;
    int wiredRows_ = -1;
    bool picturesAsked_ = false;
    std::string lobbyShown_;
    std::vector<std::function<void()>> pending_;  // pressed while drawing, run at Update
    double noticeSince_ = -1.0;
    int noticeSerial_ = -1;
};

// Menu scene: the play menu over the title screen, for the session menu on its object, with
// its look from data/session.toml ([Screens]). A bad data file throws DataError.
SessionScreen& BuildSessionScreen(Engine& engine, GameObject& sessionMenu, GameObject& title);

}  // namespace quarrow
