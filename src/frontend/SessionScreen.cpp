/*
 * Runs the play menu from its first page to the lobby, on top of the panels that SessionMenu owns.
 * The current page is worked out from which of those panels are shown, so a change made by the
 * session menu itself is followed without a call to this screen. Each Update runs the queued
 * presses, refreshes the lobby's bot buttons, rebuilds the navigation list if the page or roster
 * changed, and only then handles keyboard and gamepad input. Button handlers call into SessionMenu
 * or move between pages through Go and Back.
 */
#include "frontend/SessionScreen.h"

#include <algorithm>

#include "frontend/PlayMenuLayout.h"
#include "net/NetSession.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/input/InputState.h"
#include "session/LobbyBots.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionMenu.h"
#include "session/SessionNotice.h"

namespace quarrow {
namespace {

using namespace playmenu;

// A button's label, place and font size.
void Place(ui::Button& b, const std::string& label, RectLayout rect, float fontSize = 38.0f) {
    b.label = label;
    b.rect = rect;
    b.fontSize = fontSize;
}

const char* PageName(SessionScreen::Page page) {
    // Closed leaves the switch and shares the final return, which also covers a value outside the
    // enumeration.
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
    // LayOut builds the heading afresh from titleTop and titleBottom, so these colours last only
    // as long as it does not run again afterwards.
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
    // The handlers test sessionMenu when pressed, not when they are made, because
    // BuildSessionScreen fills it in only after the component exists.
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
        // The page field is left alone here: showing the panel is enough for CurrentPage to answer
        // Naming. The prompt is hidden so that a complaint from an earlier attempt does not greet
        // the player.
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

    // browserBackButton gets its place only further down; its colour survives because Place sets
    // just the label, the rectangle and the font size.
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
    // onOpen runs at most once in this screen's life, on the first opening. The flag is set even
    // when no handler is there, so one assigned after that is not called.
    if (!picturesAsked_ && onOpen) onOpen();
    picturesAsked_ = true;
    if (GameObject* t = titleScreen.get()) t->SetActive(false);
    if (sessionMenu && !sessionMenu->startingPanel.shown && CurrentPage() == Page::Start)
        sessionMenu->startingPanel.Show();
    page = Page::Start;
    Log::Info("The play menu is open");
}

void SessionScreen::Close() {
    // The session menu's panels keep their state, but CurrentPage answers Closed from this field
    // before it looks at them.
    page = Page::Closed;
    navigation.Unselect();
    if (GameObject* t = titleScreen.get()) t->SetActive(true);
}

void SessionScreen::Go(Page next) {
    if (!sessionMenu) return;
    SessionMenu& m = *sessionMenu;
    // Only the first two pages have a panel switched here. Naming, browser and lobby appear when
    // their own panels are shown, and CurrentPage compares the page field with nothing but Closed.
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
            // No Go is needed: once this panel is hidden, CurrentPage falls through to the online
            // panel if that is still shown beneath it.
            m.nameGamePanel.Hide();
            m.blankGameNamePrompt.Hide();
            return;
        case Page::Browser:
            m.ShutdownNetwork();
            return Go(Page::Online);
        case Page::Lobby: {
            // Read before the shutdown, so the page to return to does not depend on what
            // ShutdownNetwork leaves in the name.
            const bool single = m.sessionName == "Singleplayer";
            m.ShutdownNetwork();
            return Go(single ? Page::Start : Page::Online);
        }
    }
}

SessionScreen::Page SessionScreen::CurrentPage() const {
    if (page == Page::Closed || !sessionMenu) return Page::Closed;
    const SessionMenu& m = *sessionMenu;
    // Several panels can be shown at once, so the innermost page is tested first. With both the
    // naming and the online panel shown the answer is Naming; testing online first would hide it.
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
    // The panel counts only while its object exists, is active and has its panel shown. Callers
    // ask again each time instead of keeping the pointer, since any of these can change between
    // ticks.
    return o && o->activeSelf() && panel && panel->panel.shown ? panel : nullptr;
}

// ---------------------------------------------------------------- every tick

void SessionScreen::Update() {
    // What was pressed on the last frame drawn.
    for (const std::function<void()>& action : std::exchange(pending_, {})) action();
    const SessionNotice& notice = SessionNotice::Of(engine());
    // The serial, not the text, marks a new notice, so the same message sent twice gets its full
    // time again.
    if (notice.serial != noticeSerial_) {
        noticeSerial_ = notice.serial;
        noticeSince_ = engine().time().time;
    }
    // A notice is read and gone: the next menu does not tell it again.
    if (!notice.text.empty() && engine().time().time - noticeSince_ > noticeSeconds)
        SessionNotice::Of(engine()).Clear();
    // Read after the queued actions have run, so a press from the last frame already counts in
    // this tick's page.
    const Page now = CurrentPage();
    if (now == Page::Closed) return;
    // This comes before the navigation check below, because RosterShape and BuildNavigation both
    // read the shown flags that WireBotButtons sets.
    if (LobbyPanel* panel = lobby()) {
        WireLobby(*panel);
        WireBotButtons(*panel);
        LogLobby(*panel);
    }
    // built_ still holds the previous page here; BuildNavigation updates it further down. The flag
    // therefore drops once per change and stays down over several ticks while the naming field
    // waits for the keyboard.
    if (now != built_) pageTold_ = false;
    // The naming page is told once its field has the keyboard: what is typed before is lost.
    const bool ready = now != Page::Naming || !sessionMenu || sessionMenu->matchNameInput.typing;
    if (!pageTold_ && ready) {
        Log::Infof("The play menu shows its {} page", PageName(now));
        pageTold_ = true;
    }
    if (now != built_ || (now == Page::Lobby && lobby() && RosterShape(*lobby()) != wiredRows_))
        BuildNavigation(now);
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    const NavIntents intents = input.Read(*in, engine().time().deltaTime);
    // A click takes the selection ring away until the next key or pad input brings it back through
    // Apply.
    if (in->GetMouseButtonDown(MouseButton::Left)) navigation.Unselect();
    // Back wins over a direction or confirm in the same tick, which are then dropped.
    if (intents.back) return Back();
    // Calling Apply with no intent would still mark the focused entry, and so bring back the ring
    // that a click or a new page has just removed.
    if (intents.any()) navigation.Apply(intents);
}

void SessionScreen::WireLobby(LobbyPanel& panel) {
    if (wired_ == &panel) return;
    wired_ = &panel;
    // RosterShape counts up from zero, so -1 matches no roster and makes Update rebuild the
    // navigation for the new panel.
    wiredRows_ = -1;
    panel.leaveButton.label = "Leave";
}

LobbyBots* SessionScreen::hostBots() {
    const NetSession* net = engine().Get<NetSession>();
    // Null on a client, outside a session or without a lobby. The button handlers ask again when
    // pressed, since the session may have ended after they were wired.
    if (!net || net->mode() != SessionMode::Host || !FindLobby(engine())) return nullptr;
    return &LobbyBots::Of(engine());
}

// The host's "Add bot" on the open places (not on those a bot is on its way to) and "Remove" on
// the bots' entries; nothing of it on a client or alone.
void SessionScreen::WireBotButtons(LobbyPanel& panel) {
    // Everything is hidden first on each tick, so the early return below leaves no bot button
    // behind. Both arrays are indexed by one counter and must have the same length.
    for (std::size_t i = 0; i < addBotButtons.size(); ++i) {
        addBotButtons[i].shown = removeBotButtons[i].shown = false;
        addBotButtons[i].label = "+ Add bot";
        removeBotButtons[i].label = "Remove";
    }
    LobbyBots* bots = hostBots();
    LobbyCallbacks* lobbyState = FindLobby(engine());
    if (!bots || !lobbyState) return;
    const std::size_t rows = std::min(panel.usernames.size(), removeBotButtons.size());
    for (std::size_t i = 0; i < rows; ++i) {
        // The handler keeps its own copy of the name: the rows may shift before the press is
        // handled, and an index would then remove somebody else.
        const std::string name = panel.usernames[i];
        removeBotButtons[i].shown = bots->IsBot(name);
        removeBotButtons[i].onClick = [this, name] {
            if (LobbyBots* b = hostBots()) b->Remove(name);
        };
    }
    const bool canAdd = bots->CanAdd(*lobbyState);
    // Skips the rows already taken and the bots still arriving. With 3 names and 1 bot on its way
    // the loop starts at index 4, so the button at index 3 stays hidden.
    for (std::size_t i = rows + std::size_t(bots->Arriving(*lobbyState)); i < addBotButtons.size();
         ++i) {
        addBotButtons[i].shown = canAdd;
        addBotButtons[i].onClick = [this] {
            LobbyBots* b = hostBots();
            LobbyCallbacks* l = FindLobby(engine());
            if (b && l && sessionMenu) b->Add(*l, sessionMenu->sessionName);
        };
    }
}

int SessionScreen::RosterShape(LobbyPanel& panel) const {
    // Packs the number of names and two bits per slot into one number, so a single comparison
    // notices a change. With 2 names and two slots, the first showing Remove and the second Add: 2
    // * 4 + 2 = 10, then 10 * 4 + 1 = 41.
    int shape = int(panel.displayedNames.size());
    for (std::size_t i = 0; i < addBotButtons.size(); ++i)
        shape = shape * 4 + (addBotButtons[i].shown ? 1 : 0) + (removeBotButtons[i].shown ? 2 : 0);
    return shape;
}

// One line each time what the lobby shows changes (for the logs and the window tests).
void SessionScreen::LogLobby(LobbyPanel& panel) {
    if (panel.displayedNames.empty()) return;  // a joining player's roster has not come yet
    std::string players;
    for (const LobbyHeadshots& entry : panel.displayedNames.rows)
        players += (players.empty() ? "" : ", ") + entry.username.text + " (" +
                   entry.characterName.text + ")";
    std::string map = panel.mapNameTMP().text;
    // The map's label may contain line breaks, which would split the single log line.
    std::replace(map.begin(), map.end(), '\n', ' ');
    std::string shown = "map " + map + ", difficulty " + panel.difficultyLevelTMP().text +
                        ", time " + panel.timeTMP().text + "; players " + players +
                        (panel.startGameButton.interactable ? "; can start" : "");
    // This runs on each lobby tick, so comparing with the last text keeps an unchanged lobby from
    // filling the log.
    if (shown == lobbyShown_) return;
    lobbyShown_ = shown;
    Log::Infof("The lobby shows {}", shown);
}

void SessionScreen::BuildNavigation(Page p) {
    built_ = p;
    navigation.Clear();
    navigation.focus = 0;
    // The list holds plain pointers, so the widgets must stay where they are until the next
    // rebuild.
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
                // Entries are added whether shown or not. Usable is asked at each move, so a
                // session that appears later can be reached without a rebuild.
                for (SessionEntry& e : sessionMenu->sessionTMPs()) add(e.button);
            }
            add(browserBackButton);
            break;
        case Page::Lobby: {
            LobbyPanel* panel = lobby();
            if (!panel) break;
            // Remembers the roster this list was built for; Update compares against it and builds
            // again when it differs.
            wiredRows_ = RosterShape(*panel);
            for (std::size_t i = 0; i < panel->displayedNames.size(); ++i) {
                LobbyHeadshots& entry = panel->displayedNames.rows[i];
                if (entry.arrowSelectors[0].button.shown) {
                    NamedButton* left = &entry.arrowSelectors[0];
                    NamedButton* right = &entry.arrowSelectors[1];
                    // One entry stands for both arrows: left and right press the matching one, and
                    // confirm presses the right arrow.
                    navigation.Add({.button = &right->button, .onSideways = [left, right](int d) {
                                        (d < 0 ? left : right)->button.Click();
                                    }});
                }
                // Remove directly follows its player's entry, so moving down visits the rows in
                // the order shown. The bound matters when more names are displayed than there are
                // buttons.
                if (i < removeBotButtons.size() && removeBotButtons[i].shown)
                    add(removeBotButtons[i]);
            }
            for (ui::Button& b : addBotButtons)
                if (b.shown) {
                    add(b);
                    break;  // one is enough to reach: they all add the next bot
                }
            for (SettingWidgets* w : {&panel->mapParent, &panel->difficultyTMP, &panel->timeParent})
                if (w->right.button.shown) {
                    SettingWidgets* group = w;
                    navigation.Add({.button = &w->right.button, .onSideways = [group](int d) {
                                        (d < 0 ? group->left : group->right).button.Click();
                                    }});
                }
            // Added even while it cannot be pressed: Move passes over it until it becomes
            // interactable, with no rebuild needed.
            add(panel->startGameButton);
            add(panel->leaveButton);
            break;
        }
    }
    // A fresh page shows no ring until the first input. Focus is already on entry 0, so if that
    // entry is usable a first press of down lands on the next usable one.
    navigation.Unselect();
}

// Creates the screen on its own object, reads its settings from the data file's Screens table and
// connects it to the session menu and the title object. The screen belongs to the engine's object,
// and the caller gets only a reference. If the given object has no SessionMenu component the
// pointer stays null, and the page then counts as closed.
SessionScreen& BuildSessionScreen(Engine& engine, GameObject& sessionMenu, GameObject& title) {
    SessionScreen& screen = engine.CreateObject("PlayMenu").AddComponent<SessionScreen>();
    screen.Configure(DataFile::Load(DataPath("session.toml")).root().Table("Screens"));
    screen.sessionMenu = sessionMenu.GetComponent<SessionMenu>();
    screen.titleScreen = &title;
    return screen;
}

}  // namespace quarrow
