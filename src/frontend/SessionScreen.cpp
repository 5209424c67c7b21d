#include "frontend/SessionScreen.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/input/InputState.h"
#include "platform/ui/Painter.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionMenu.h"
#include "session/SessionNotice.h"

namespace quarrow {
namespace {

using ui::RectLayout;

constexpr std::size_t kMostEntriesShown = 7;  // the browser's entries that fit its panel

// A fixed-size widget centred on a point of its parent (anchor), moved by position.
RectLayout Centred(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RectLayout r = RectLayout::At(anchor, position, size);
    r.pivot = {0.5f, 0.5f};
    return r;
}

ui::Text Label(const std::string& text, RectLayout rect, float size, bool bold = false) {
    ui::Text t;
    t.text = text;
    t.rect = rect;
    t.fontSize = size;
    t.bold = bold;
    t.horizontal = ui::Align::Centre;
    return t;
}

void Place(ui::Button& b, const std::string& label, RectLayout rect, float fontSize = 38.0f) {
    b.label = label;
    b.rect = rect;
    b.fontSize = fontSize;
}

const char* PageName(SessionScreen::Page page) {
    switch (page) {
        case SessionScreen::Page::Start:
            return "first";
        case SessionScreen::Page::Online:
            return "online";
        case SessionScreen::Page::Naming:
            return "session name";
        case SessionScreen::Page::Browser:
            return "browser";
        case SessionScreen::Page::Lobby:
            return "lobby";
        case SessionScreen::Page::Closed:
            break;
    }
    return "closed";
}

ImVec2 V(glm::vec2 v) {
    return {v.x, v.y};
}

}  // namespace

void SessionScreen::Configure(const DataTable& data) {
    shade = data.ScreenColour("shade");
    slotColour = data.ScreenColour("slot");
    ownSlotColour = data.ScreenColour("ownSlot");
    hostColour = data.ScreenColour("host");
    lockColour = data.ScreenColour("lock");
    startColour = data.ScreenColour("start");
    quietColour = data.ScreenColour("quiet");
    noticeSeconds = data.PositiveFloat("noticeSeconds");
    heading.gradient =
        ui::VerticalGradient{data.ScreenColour("titleTop"), data.ScreenColour("titleBottom")};
}

void SessionScreen::Awake() {
    LayOut();
}

void SessionScreen::LayOut() {
    heading = Label("", Centred({0.5f, 0.0f}, {0, 70}, {1000, 100}), 76, true);
    heading.gradient = ui::VerticalGradient{titleTop, titleBottom};
    subheading = Label("", Centred({0.5f, 0.0f}, {0, 150}, {1000, 50}), 30);
    subheading.colour = quietColour;

    Place(singleButton, "<b>Singleplayer</b>", Centred({0.5f, 0.5f}, {0, -40}, {560, 104}), 46);
    Place(onlineButton, "Online", Centred({0.5f, 0.5f}, {0, 80}, {560, 90}));
    Place(startBackButton, "Back", Centred({0.5f, 0.5f}, {0, 200}, {360, 80}), 34);
    singleButton.onClick = [this] {
        if (sessionMenu) sessionMenu->StartSinglePlayer();
    };
    onlineButton.onClick = [this] { Go(Page::Online); };
    startBackButton.onClick = [this] { Back(); };

    Place(hostButton, "<b>Host a Session</b>", Centred({0.5f, 0.5f}, {0, -40}, {560, 100}), 42);
    Place(joinButton, "<b>Join a Session</b>", Centred({0.5f, 0.5f}, {0, 80}, {560, 100}), 42);
    Place(onlineBackButton, "Back", Centred({0.5f, 0.5f}, {0, 200}, {360, 80}), 34);
    hostButton.onClick = [this] {
        if (!sessionMenu) return;
        sessionMenu->nameGamePanel.Show();
        sessionMenu->blankGameNamePrompt.Hide();
        sessionMenu->matchNameInput.takeFocus = true;
    };
    joinButton.onClick = [this] {
        if (sessionMenu) sessionMenu->StartClient();
    };
    onlineBackButton.onClick = [this] { Back(); };

    namePrompt = Label("Name your session", Centred({0.5f, 0.0f}, {0, 70}, {800, 70}), 48, true);
    blankNameText =
        Label("Please name your session first", Centred({0.5f, 1.0f}, {0, -150}, {800, 46}), 30);
    blankNameText.colour = lockColour;
    Place(confirmNameButton, "<b>Host</b>", Centred({0.5f, 1.0f}, {150, -70}, {260, 80}), 38);
    Place(clearNameButton, "Clear", Centred({0.83f, 0.0f}, {0, 180}, {150, 64}), 30);
    Place(cancelNameButton, "Cancel", Centred({0.5f, 1.0f}, {-150, -70}, {260, 80}), 34);
    confirmNameButton.onClick = [this] {
        if (sessionMenu) sessionMenu->EnterMatchNameSuccess();
    };
    clearNameButton.onClick = [this] {
        if (!sessionMenu) return;
        sessionMenu->matchNameInput.text.clear();
        sessionMenu->ClearGameName();
        sessionMenu->matchNameInput.takeFocus = true;
    };
    cancelNameButton.onClick = [this] { Back(); };

    for (ui::Button* b : {&onlineButton, &startBackButton, &onlineBackButton, &clearNameButton,
                          &cancelNameButton, &browserBackButton})
        b->colour = quietButton;
    browserEmptyHint = Label("Sessions appear here as they are hosted",
                             Centred({0.5f, 0.5f}, {0, 120}, {800, 40}), 26);
    browserEmptyHint.colour = quietColour;
    joiningText = Label("Joining...", Centred({0.5f, 1.0f}, {0, -150}, {600, 50}), 32, true);
    Place(browserBackButton, "Back", Centred({0.5f, 1.0f}, {0, -60}, {300, 76}), 34);
    browserBackButton.onClick = [this] { Back(); };

    rosterHeading = Label("", Centred({0.27f, 0.0f}, {0, 150}, {820, 50}), 32, true);
    rosterHeading.colour = quietColour;
}

void SessionScreen::Start() {
    // A player sent back from a session (the host left) comes back to the play menu and is told.
    const SessionNotice& notice = SessionNotice::Of(engine());
    if (!notice.text.empty()) Open();
}

// ---------------------------------------------------------------- pages

void SessionScreen::Open() {
    if (!picturesAsked_ && onOpen) onOpen();
    picturesAsked_ = true;
    if (GameObject* t = titleScreen.get()) t->SetActive(false);
    if (sessionMenu && !sessionMenu->startingPanel.shown && CurrentPage() == Page::Start)
        sessionMenu->startingPanel.Show();
    page = Page::Start;
    Log::Info("The play menu is open");
}

void SessionScreen::Close() {
    page = Page::Closed;
    navigation.Unselect();
    if (GameObject* t = titleScreen.get()) t->SetActive(true);
}

void SessionScreen::Go(Page next) {
    if (!sessionMenu) return;
    SessionMenu& m = *sessionMenu;
    m.startingPanel.SetShown(next == Page::Start);
    m.multiplayerPanel.SetShown(next == Page::Online);
    page = next;
}

void SessionScreen::Back() {
    if (!sessionMenu) return;
    SessionMenu& m = *sessionMenu;
    switch (CurrentPage()) {
        case Page::Closed:
            return;
        case Page::Start:
            return Close();
        case Page::Online:
            return Go(Page::Start);
        case Page::Naming:
            m.nameGamePanel.Hide();
            m.blankGameNamePrompt.Hide();
            return;
        case Page::Browser:
            m.ShutdownNetwork();
            return Go(Page::Online);
        case Page::Lobby: {
            const bool single = m.sessionName == "Singleplayer";
            m.ShutdownNetwork();
            return Go(single ? Page::Start : Page::Online);
        }
    }
}

SessionScreen::Page SessionScreen::CurrentPage() const {
    if (page == Page::Closed || !sessionMenu) return Page::Closed;
    const SessionMenu& m = *sessionMenu;
    if (lobby()) return Page::Lobby;
    if (m.sessionsPanel.shown) return Page::Browser;
    if (m.nameGamePanel.shown) return Page::Naming;
    if (m.multiplayerPanel.shown) return Page::Online;
    return Page::Start;
}

LobbyPanel* SessionScreen::lobby() const {
    if (!sessionMenu) return nullptr;
    GameObject* o = sessionMenu->gameLobbyPanel.get();
    LobbyPanel* panel = sessionMenu->lobbyPanelScript();
    return o && o->activeSelf() && panel && panel->panel.shown ? panel : nullptr;
}

// ---------------------------------------------------------------- every tick

void SessionScreen::Update() {
    // What was pressed on the last frame drawn.
    for (const std::function<void()>& action : std::exchange(pending_, {})) action();
    const SessionNotice& notice = SessionNotice::Of(engine());
    if (notice.serial != noticeSerial_) {
        noticeSerial_ = notice.serial;
        noticeSince_ = engine().time().time;
    }
    // A notice is read and gone: the next menu does not tell it again.
    if (!notice.text.empty() && engine().time().time - noticeSince_ > noticeSeconds)
        SessionNotice::Of(engine()).Clear();
    const Page now = CurrentPage();
    if (now == Page::Closed) return;
    if (LobbyPanel* panel = lobby()) {
        WireLobby(*panel);
        LogLobby(*panel);
    }
    if (now != built_) Log::Infof("The play menu shows its {} page", PageName(now));
    if (now != built_ ||
        (now == Page::Lobby && lobby() && int(lobby()->displayedNames.size()) != wiredRows_))
        BuildNavigation(now);
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    const NavIntents intents = input.Read(*in, engine().time().deltaTime);
    if (in->GetMouseButtonDown(MouseButton::Left)) navigation.Unselect();
    if (intents.back) return Back();
    if (intents.any()) navigation.Apply(intents);
}

void SessionScreen::WireLobby(LobbyPanel& panel) {
    if (wired_ == &panel) return;
    wired_ = &panel;
    wiredRows_ = -1;
    panel.leaveButton.label = "Leave";
}

// One line each time what the lobby shows changes (for the logs and the window tests).
void SessionScreen::LogLobby(LobbyPanel& panel) {
    if (panel.displayedNames.empty()) return;  // a joining player's roster has not come yet
    std::string players;
    for (const LobbyHeadshots& entry : panel.displayedNames.rows)
        players += (players.empty() ? "" : ", ") + entry.username.text + " (" +
                   entry.characterName.text + ")";
    std::string map = panel.mapNameTMP().text;
    std::replace(map.begin(), map.end(), '\n', ' ');
    std::string shown = "map " + map + ", difficulty " + panel.difficultyLevelTMP().text +
                        ", time " + panel.timeTMP().text + "; players " + players +
                        (panel.startGameButton.interactable ? "; can start" : "");
    if (shown == lobbyShown_) return;
    lobbyShown_ = shown;
    Log::Infof("The lobby shows {}", shown);
}

void SessionScreen::BuildNavigation(Page p) {
    built_ = p;
    navigation.Clear();
    navigation.focus = 0;
    auto add = [this](ui::Button& b) { navigation.Add({.button = &b}); };
    switch (p) {
        case Page::Closed:
            return;
        case Page::Start:
            add(singleButton);
            add(onlineButton);
            add(startBackButton);
            break;
        case Page::Online:
            add(hostButton);
            add(joinButton);
            add(onlineBackButton);
            break;
        case Page::Naming:
            if (sessionMenu) navigation.Add({.input = &sessionMenu->matchNameInput});
            add(confirmNameButton);
            add(cancelNameButton);
            break;
        case Page::Browser:
            if (sessionMenu) {
                navigation.Add({.input = &sessionMenu->searchInput});
                for (SessionEntry& e : sessionMenu->sessionTMPs()) add(e.button);
            }
            add(browserBackButton);
            break;
        case Page::Lobby: {
            LobbyPanel* panel = lobby();
            if (!panel) break;
            wiredRows_ = int(panel->displayedNames.size());
            for (LobbyHeadshots& entry : panel->displayedNames.rows)
                if (entry.arrowSelectors[0].button.shown) {
                    NamedButton* left = &entry.arrowSelectors[0];
                    NamedButton* right = &entry.arrowSelectors[1];
                    navigation.Add({.button = &right->button, .onSideways = [left, right](int d) {
                                        (d < 0 ? left : right)->button.Click();
                                    }});
                }
            for (SettingWidgets* w : {&panel->mapParent, &panel->difficultyTMP, &panel->timeParent})
                if (w->right.button.shown) {
                    SettingWidgets* group = w;
                    navigation.Add({.button = &w->right.button, .onSideways = [group](int d) {
                                        (d < 0 ? group->left : group->right).button.Click();
                                    }});
                }
            add(panel->startGameButton);
            add(panel->leaveButton);
            break;
        }
    }
    navigation.Unselect();
}

// ---------------------------------------------------------------- drawing

// A press is acted on in the next Update, not while drawing: starting, leaving and launching
// destroy the panels that are being drawn.
void SessionScreen::Press(ui::Painter& p, ui::Button& button) {
    if (!button.onClick) {
        p.Draw(button);
        return;
    }
    std::function<void()> action = std::move(button.onClick);
    bool pressed = false;
    button.onClick = [&pressed] { pressed = true; };
    p.Draw(button);
    button.onClick = action;
    if (pressed) pending_.push_back(std::move(action));
}

void SessionScreen::DrawUI(ui::Painter& p) {
    const Page now = CurrentPage();
    if (now == Page::Closed) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ui::Rect screen = p.Resolve(RectLayout::Fill());
    dl->AddRectFilled(V(screen.min), V(screen.max), ui::Col(shade));
    switch (now) {
        case Page::Start:
            DrawStart(p);
            break;
        case Page::Online:
            DrawOnline(p);
            break;
        case Page::Naming:
            p.Draw(heading);
            p.Draw(subheading);
            DrawNaming(p);
            break;
        case Page::Browser:
            DrawBrowser(p);
            break;
        case Page::Lobby:
            if (LobbyPanel* panel = lobby()) DrawLobby(p, *panel);
            break;
        case Page::Closed:
            break;
    }
    DrawNotice(p);
}

void SessionScreen::DrawStart(ui::Painter& p) {
    heading.text = "Play";
    subheading.text = "Alone, or with up to three friends online";
    p.Draw(heading);
    p.Draw(subheading);
    Press(p, singleButton);
    Press(p, onlineButton);
    Press(p, startBackButton);
}

void SessionScreen::DrawOnline(ui::Painter& p) {
    heading.text = "Online";
    subheading.text = "Host a session for your friends, or join one of theirs";
    p.Draw(heading);
    p.Draw(subheading);
    Press(p, hostButton);
    Press(p, joinButton);
    Press(p, onlineBackButton);
}

void SessionScreen::DrawNaming(ui::Painter& p) {
    SessionMenu& m = *sessionMenu;
    ui::Panel& panel = m.nameGamePanel;
    panel.rect = Centred({0.5f, 0.5f}, {0, 0}, {900, 420});
    panel.colour = {0.08f, 0.09f, 0.12f, 0.97f};
    if (!p.BeginPanel(panel)) return;
    p.Draw(namePrompt);
    m.matchNameInput.rect = Centred({0.42f, 0.0f}, {0, 180}, {600, 72});
    m.matchNameInput.onSubmit = [this](const std::string&) {
        pending_.push_back([this] {
            if (sessionMenu) sessionMenu->EnterMatchNameSuccess();
        });
    };
    p.Draw(m.matchNameInput);
    Press(p, clearNameButton);
    if (m.blankGameNamePrompt.shown) p.Draw(blankNameText);
    Press(p, cancelNameButton);
    Press(p, confirmNameButton);
    p.EndPanel();
}

void SessionScreen::DrawBrowser(ui::Painter& p) {
    SessionMenu& m = *sessionMenu;
    ui::Panel& panel = m.sessionsPanel;
    panel.rect = Centred({0.5f, 0.5f}, {0, 20}, {1000, 900});
    panel.colour = {0.08f, 0.09f, 0.12f, 0.97f};
    if (!p.BeginPanel(panel)) return;
    ui::Text title = Label("Join a Session", Centred({0.5f, 0.0f}, {0, 60}, {900, 80}), 56, true);
    p.Draw(title);
    m.searchInput.rect = Centred({0.5f, 0.0f}, {0, 150}, {820, 68});
    p.Draw(m.searchInput);
    m.noServersFoundTMP.rect = Centred({0.5f, 0.5f}, {0, 60}, {860, 50});
    m.noServersFoundTMP.fontSize = 32;
    p.Draw(m.noServersFoundTMP);
    if (m.noServersFoundTMP.shown) p.Draw(browserEmptyHint);
    m.searchingForGamesLS.rect = Centred({0.5f, 0.5f}, {0, -50}, {90, 90});
    DrawSpinner(p, m.searchingForGamesLS);
    std::size_t drawn = 0;
    for (SessionEntry& e : m.sessionTMPs()) {
        if (!e.button.shown || drawn >= kMostEntriesShown) continue;
        ++drawn;
        e.button.rect = Centred({0.5f, 0.0f}, {0, 250 + e.offset}, {820, 60});
        e.button.fontSize = 32;
        e.button.colour = {0.23f, 0.26f, 0.33f, 1.0f};
        Press(p, e.button);
        std::string state =
            std::to_string(e.session.players) + "/" + std::to_string(e.session.maxPlayers);
        if (e.session.inGame) state += "  in game";
        if (e.session.full) state += "  full";
        ui::Text t = Label(state, Centred({0.5f, 0.0f}, {300, 250 + e.offset}, {200, 60}), 24);
        t.horizontal = ui::Align::End;
        t.colour = quietColour;
        p.Draw(t);
    }
    m.joiningServerLS.rect = Centred({0.5f, 1.0f}, {-150, -150}, {54, 54});
    if (m.joiningServerLS.shown) {
        DrawSpinner(p, m.joiningServerLS);
        p.Draw(joiningText);
    }
    Press(p, browserBackButton);
    p.EndPanel();
}

void SessionScreen::DrawLobby(ui::Painter& p, LobbyPanel& panel) {
    if (!p.BeginPanel(panel.panel)) return;
    p.Draw(panel.sessionTitle);
    DrawRoster(p, panel);

    // The map's picture on its backdrop colour.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ui::Rect frame = p.Resolve(panel.lobbyBackground.rect);
    const glm::vec4 backdrop = panel.lobbyBackground.tint;
    dl->AddRectFilled(V(frame.min - glm::vec2(6 * p.scale())),
                      V(frame.max + glm::vec2(6 * p.scale())),
                      ui::Col({backdrop.r, backdrop.g, backdrop.b, 1.0f}), 16 * p.scale());
    ui::Image picture = panel.lobbyBackground;
    picture.tint = glm::vec4(1.0f);
    p.Draw(picture);

    for (SettingWidgets* w : {&panel.mapParent, &panel.difficultyTMP, &panel.timeParent})
        DrawSetting(p, *w);
    // A client is told who starts, not warned.
    panel.lockedReasonTMP.colour =
        panel.lockedReasonTMP.text == panel.lockedTextForClients ? quietColour : lockColour;
    p.Draw(panel.lockedReasonTMP);
    panel.startGameButton.colour = startColour;
    Press(p, panel.startGameButton);
    panel.leaveButton.colour = quietButton;
    Press(p, panel.leaveButton);
    // The hints over everything, the later in front.
    HintPanel* first = &panel.hostHint;
    HintPanel* second = &panel.clientHint;
    if (first->frontOrder > second->frontOrder) std::swap(first, second);
    if (first->panel.shown || second->panel.shown) {
        // The lobby dims behind a hint, which is read first.
        ImDrawList* top = ImGui::GetWindowDrawList();
        top->PushClipRectFullScreen();
        top->AddRectFilled({-1e4f, -1e4f}, {1e4f, 1e4f}, ui::Col({0.0f, 0.0f, 0.0f, 0.5f}));
        top->PopClipRect();
    }
    p.EndPanel();
    DrawHint(p, *first);
    DrawHint(p, *second);
    if (sessionMenu && sessionMenu->launchingGameLS.shown) {
        sessionMenu->launchingGameLS.rect = Centred({0.5f, 0.5f}, {0, 0}, {120, 120});
        DrawSpinner(p, sessionMenu->launchingGameLS);
    }
}

void SessionScreen::DrawRoster(ui::Painter& p, LobbyPanel& panel) {
    const bool single = sessionMenu && sessionMenu->sessionName == "Singleplayer";
    rosterHeading.text = single ? "Player"
                                : "Players " + std::to_string(panel.displayedNames.size()) + "/" +
                                      std::to_string(LobbyCallbacks::kRosterSize);
    p.Draw(rosterHeading);
    const std::string host = panel.usernames.empty() ? std::string() : panel.usernames.front();
    p.DrawList(panel.displayedNames, [&](LobbyHeadshots& entry, std::size_t i, ui::Painter& rp) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ui::Rect r = rp.Resolve(RectLayout::Fill());
        const bool own = entry.arrowSelectors[0].button.shown;
        dl->AddRectFilled(V(r.min), V(r.max), ui::Col(own ? ownSlotColour : slotColour),
                          18 * rp.scale());
        // Headshot between the arrows.
        RectLayout shot = Centred({0.0f, 0.5f}, {150, 0}, entry.lobbyHeadshot.rect.size);
        const ui::Rect disc = rp.Resolve(Centred({0.0f, 0.5f}, {150, 0}, {124, 124}));
        dl->AddCircleFilled(V(disc.centre()), disc.size().x * 0.5f, ui::Col({0, 0, 0, 0.35f}));
        entry.lobbyHeadshot.rect = shot;
        entry.lobbyHeadshot.placeholder = {1, 1, 1, 0.08f};
        entry.lobbyHeadshot.rounding = 14;
        rp.Draw(entry.lobbyHeadshot);
        NamedButton& left = entry.arrowSelectors[0];
        NamedButton& right = entry.arrowSelectors[1];
        left.button.rect = Centred({0.0f, 0.5f}, {42, 0}, {56, 84});
        right.button.rect = Centred({0.0f, 0.5f}, {258, 0}, {56, 84});
        left.button.fontSize = right.button.fontSize = 40;
        left.button.colour = right.button.colour = quietButton;
        Press(rp, left.button);
        Press(rp, right.button);
        entry.username.rect = RectLayout::At({0.0f, 0.5f}, {310, -24}, {460, 56});
        entry.username.fontSize = 42;
        entry.username.bold = true;
        entry.username.horizontal = ui::Align::Start;
        rp.Draw(entry.username);
        entry.characterName.rect = RectLayout::At({0.0f, 0.5f}, {310, 30}, {460, 44});
        entry.characterName.fontSize = 30;
        rp.Draw(entry.characterName);
        if (i == 0 && !host.empty()) {
            ui::Text badge = Label("HOST", Centred({1.0f, 0.5f}, {-60, 0}, {110, 40}), 24, true);
            badge.colour = hostColour;
            rp.Draw(badge);
        }
    });
    // The open places below the players (a single-player game has none).
    if (sessionMenu && sessionMenu->sessionName == "Singleplayer") return;
    const float step = panel.displayedNames.rowHeight + panel.displayedNames.spacing;
    const ui::Rect list = p.Resolve(panel.displayedNames.rect);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (std::size_t i = panel.displayedNames.size(); i < std::size_t(LobbyCallbacks::kRosterSize);
         ++i) {
        const glm::vec2 lo = list.min + glm::vec2(0, step * float(i) * p.scale());
        const glm::vec2 hi =
            lo + glm::vec2(list.size().x, panel.displayedNames.rowHeight * p.scale());
        dl->AddRect(V(lo), V(hi), ui::Col({1, 1, 1, 0.16f}), 18 * p.scale(), 0, 2 * p.scale());
        const char* text = "Open place";
        ImFont* font = p.Font(30 * p.scale(), false);
        const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, text);
        dl->AddText(font, font->FontSize,
                    {(lo.x + hi.x - size.x) * 0.5f, (lo.y + hi.y - size.y) * 0.5f},
                    ui::Col({1, 1, 1, 0.35f}), text);
    }
}

void SessionScreen::DrawSetting(ui::Painter& p, SettingWidgets& w) {
    w.caption.colour = quietColour;
    w.left.button.colour = w.right.button.colour = quietButton;
    p.Draw(w.caption);
    p.Draw(w.value);
    Press(p, w.left.button);
    Press(p, w.right.button);
    DrawLock(p, w.lockedIcon);
}

void SessionScreen::DrawHint(ui::Painter& p, HintPanel& hint) {
    hint.panel.colour = {0.09f, 0.1f, 0.14f, 0.98f};
    if (!p.BeginPanel(hint.panel)) return;
    p.Draw(hint.text);
    Press(p, hint.closeButton);
    p.EndPanel();
}

void SessionScreen::DrawNotice(ui::Painter& p) {
    if (!sessionMenu || !sessionMenu->noticeTMP.shown) return;
    ui::Text& t = sessionMenu->noticeTMP;
    t.rect = Centred({0.5f, 1.0f}, {0, -60}, {1400, 60});
    t.fontSize = 36;
    t.bold = true;
    const ui::Rect r = p.Resolve(t.rect);
    ImGui::GetWindowDrawList()->AddRectFilled(V(r.min), V(r.max), ui::Col({0, 0, 0, 0.55f}),
                                              16 * p.scale());
    p.Draw(t);
}

// A ring of dots going round: the game's waiting symbol.
void SessionScreen::DrawSpinner(ui::Painter& p, const ui::Image& symbol) const {
    if (!symbol.shown) return;
    const ui::Rect r = p.Resolve(symbol.rect);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const glm::vec2 c = r.centre();
    const float radius = r.size().x * 0.38f;
    const float t = float(engine().time().time);
    constexpr int kDots = 10;
    for (int i = 0; i < kDots; ++i) {
        const float a = float(i) / kDots * 6.2831853f + t * 4.0f;
        const float fade = float(i + 1) / kDots;
        dl->AddCircleFilled({c.x + radius * std::cos(a), c.y + radius * std::sin(a)},
                            r.size().x * 0.07f * (0.5f + 0.5f * fade),
                            ui::Col({1.0f, 0.78f, 0.35f, fade}));
    }
}

// A padlock beside a locked setting.
void SessionScreen::DrawLock(ui::Painter& p, const ui::Image& icon) const {
    if (!icon.shown) return;
    const ui::Rect r = p.Resolve(icon.rect);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float w = r.size().x, h = r.size().y;
    const glm::vec2 bodyMin = r.min + glm::vec2(w * 0.1f, h * 0.45f);
    const glm::vec2 bodyMax = r.max - glm::vec2(w * 0.1f, 0.0f);
    const glm::vec2 shackle{r.centre().x, r.min.y + h * 0.42f};
    dl->PathArcTo(V(shackle), w * 0.26f, 3.14159265f, 2.0f * 3.14159265f, 12);
    dl->PathStroke(ui::Col(lockColour), 0, w * 0.11f);
    dl->AddRectFilled(V(bodyMin), V(bodyMax), ui::Col(lockColour), w * 0.1f);
    dl->AddCircleFilled({r.centre().x, bodyMin.y + (bodyMax.y - bodyMin.y) * 0.45f}, w * 0.08f,
                        ui::Col({0.1f, 0.05f, 0.05f, 1.0f}));
}

SessionScreen& BuildSessionScreen(Engine& engine, GameObject& sessionMenu, GameObject& title) {
    SessionScreen& screen = engine.CreateObject("PlayMenu").AddComponent<SessionScreen>();
    screen.Configure(DataFile::Load(DataPath("session.toml")).root().Table("Screens"));
    screen.sessionMenu = sessionMenu.GetComponent<SessionMenu>();
    screen.titleScreen = &title;
    return screen;
}

}  // namespace quarrow
