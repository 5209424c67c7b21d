// The play menu's drawing: its pages, the lobby with its roster and settings, the hints, the
// notice, the waiting symbol and the padlocks.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "frontend/PlayMenuLayout.h"
#include "frontend/SessionScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Painter.h"
#include "session/LobbyBots.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionMenu.h"

namespace quarrow {
namespace {

using namespace playmenu;

// DrawBrowser counts the entries it has drawn against this, not their index, so hidden entries
// don't use up places.
constexpr std::size_t kMostEntriesShown = 7;  // the browser's entries that fit its panel

}  // namespace

// ---------------------------------------------------------------- drawing

// A press is acted on in the next Update, not while drawing: starting, leaving and launching
// destroy the panels that are being drawn.
void SessionScreen::Press(ui::Painter& p, ui::Button& button) {
    // A button without an action is drawn as it is and queues nothing, because calling an empty
    // std::function at Update would throw.
    if (!button.onClick) {
        p.Draw(button);
        return;
    }
    // The real action is taken out of the button for the length of the draw, and one that just
    // raises a local flag stands in for it. A click inside p.Draw therefore cannot run anything
    // that changes the screen.
    std::function<void()> action = std::move(button.onClick);
    bool pressed = false;
    button.onClick = [&pressed] { pressed = true; };
    p.Draw(button);
    button.onClick = action;
    if (pressed) pending_.push_back(std::move(action));
}

void SessionScreen::DrawUI(ui::Painter& p) {
    // The page comes from the session menu's state on each draw, not from the page member. Closed
    // leaves before the shade is drawn, so the title's world stays undimmed and a notice is not
    // drawn either.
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
            // DrawNaming sets no heading of its own, so these two show whatever text was last put
            // in them, such as the one DrawOnline writes.
            p.Draw(heading);
            p.Draw(subheading);
            DrawNaming(p);
            break;
        case Page::Browser:
            DrawBrowser(p);
            break;
        case Page::Lobby:
            // Without a lobby panel just the shade and the notice are drawn in this frame.
            if (LobbyPanel* panel = lobby()) DrawLobby(p, *panel);
            break;
        case Page::Closed:
            break;
    }
    // Drawn after the switch and not by the pages, so a notice raised on one page still shows when
    // the next has replaced it.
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

// Needs sessionMenu to be set. The panel and the name field belong to the session menu, and this
// method gives them their place and colour again on each draw.
void SessionScreen::DrawNaming(ui::Painter& p) {
    SessionMenu& m = *sessionMenu;
    ui::Panel& panel = m.nameGamePanel;
    panel.rect = Centred({0.5f, 0.5f}, {0, 0}, {900, 420});
    panel.colour = {0.08f, 0.09f, 0.12f, 0.97f};
    // EndPanel belongs to a BeginPanel that returned true, so a panel that did not open is left
    // without it. The other panels drawn here follow the same rule.
    if (!p.BeginPanel(panel)) return;
    p.Draw(namePrompt);
    m.matchNameInput.rect = Centred({0.42f, 0.0f}, {0, 180}, {600, 72});
    // Submitting the field does not go through Press, so it queues its own work in pending_. The
    // session menu is looked up again when the work runs, as it may have gone by then.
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
        // Skips entries rather than ending the loop, and checks shown first: with two hidden
        // entries among nine, the other seven are all drawn.
        if (!e.button.shown || drawn >= kMostEntriesShown) continue;
        ++drawn;
        // The height comes from the entry's own offset, not from how many were drawn. An offset of
        // 0 puts its centre 250 units below the panel's top, and the state text further down uses
        // the same sum so that both stay on one line.
        e.button.rect = Centred({0.5f, 0.0f}, {0, 250 + e.offset}, {820, 60});
        e.button.fontSize = 32;
        e.button.colour = {0.23f, 0.26f, 0.33f, 1.0f};
        Press(p, e.button);
        // Gives for example "2/4  in game" or "4/4  full". It is drawn after the button and so
        // over it: the text spans 200 to 400 units right of the middle, where the button ends at
        // 410.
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

// The order of drawing is the order of depth: the lobby's contents, the dimming, the hints, then
// the launch symbol. Moving a block changes what it covers.
void SessionScreen::DrawLobby(ui::Painter& p, LobbyPanel& panel) {
    if (!p.BeginPanel(panel.panel)) return;
    p.Draw(panel.sessionTitle);
    DrawRoster(p, panel);

    // The map's picture on its backdrop colour.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Resolve has already turned the layout into the coordinates ImGui draws in, so the border of
    // 6 units and the rounding must be scaled by hand. The backdrop is forced opaque whatever
    // alpha the tint has.
    const ui::Rect frame = p.Resolve(panel.lobbyBackground.rect);
    const glm::vec4 backdrop = panel.lobbyBackground.tint;
    dl->AddRectFilled(V(frame.min - glm::vec2(6 * p.scale())),
                      V(frame.max + glm::vec2(6 * p.scale())),
                      ui::Col({backdrop.r, backdrop.g, backdrop.b, 1.0f}), 16 * p.scale());
    // The tint of lobbyBackground serves as the backdrop colour. The picture is drawn from a copy
    // in plain white, which leaves its own colours alone and keeps the tint for the next frame.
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
    // The hint with the larger frontOrder is drawn last. If both are equal nothing is swapped and
    // the client's hint lies in front.
    if (first->frontOrder > second->frontOrder) std::swap(first, second);
    if (first->panel.shown || second->panel.shown) {
        // The lobby dims behind a hint, which is read first.
        ImDrawList* top = ImGui::GetWindowDrawList();
        // The panel's clip rectangle would cut the dimming off at the panel's edge, so it is
        // lifted for this one rectangle, whose size reaches past the screen on each side. The pop
        // has to follow before anything else is drawn.
        top->PushClipRectFullScreen();
        top->AddRectFilled({-1e4f, -1e4f}, {1e4f, 1e4f}, ui::Col({0.0f, 0.0f, 0.0f, 0.5f}));
        top->PopClipRect();
    }
    // The lobby's panel ends before the hints begin, so they are panels beside it and not inside
    // it, and the dimming just drawn lies beneath them.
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
    // The first username counts as the host's. It decides whether row 0 gets the badge; with no
    // usernames there is none.
    const std::string host = panel.usernames.empty() ? std::string() : panel.usernames.front();
    // The rows are a window of their own, above the panel's dimming under a hint: they dim too.
    const bool hinted = panel.hostHint.panel.shown || panel.clientHint.panel.shown;
    // The rows are a child window, which would take the clicks meant for the open places below
    // them: while they draw it covers only the players' rows.
    ui::List<LobbyHeadshots>& rows = panel.displayedNames;
    const RectLayout whole = rows.rect;
    // position.y is where the pivot lies, so the top edge is worked out first and kept while the
    // height changes. With a height of 600, a pivot of 0.5 and a position of 300 the top is 0;
    // shrunk to 250, the position becomes 125.
    const float top = whole.position.y - whole.size.y * whole.pivot.y;
    // The last row has no spacing under it: two rows of 120 with a spacing of 10 give 130 * 2 - 10
    // = 250. With no rows the sum is negative and the clamp makes it 1; a long list stops at the
    // height it was laid out with.
    rows.rect.size.y = std::clamp(
        (rows.rowHeight + rows.spacing) * float(rows.size()) - rows.spacing, 1.0f, whole.size.y);
    rows.rect.position.y = top + rows.rect.size.y * whole.pivot.y;
    p.DrawList(rows, [&](LobbyHeadshots& entry, std::size_t i, ui::Painter& rp) {
        // Asked for again, because inside the list the current window is the rows' own and not the
        // lobby panel's.
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ui::Rect r = rp.Resolve(RectLayout::Fill());
        // The row whose left arrow is shown is taken as this player's own.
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
        // The button belongs to the row's index, so removeBotButtons[2] is drawn in the third row.
        if (i < removeBotButtons.size() && removeBotButtons[i].shown) {
            ui::Button& remove = removeBotButtons[i];
            remove.rect = Centred({1.0f, 0.5f}, {-82, 0}, {136, 58});
            remove.fontSize = 26;
            remove.colour = quietButton;
            Press(rp, remove);
        }
        // Comes last in the row, so that it covers the headshot, the names and the buttons drawn
        // before it.
        if (hinted)
            ImGui::GetWindowDrawList()->AddRectFilled(V(r.min), V(r.max),
                                                      ui::Col({0.0f, 0.0f, 0.0f, 0.5f}));
    });
    // The full rectangle must be back before DrawOpenPlaces, which measures its places from it.
    // Left shrunk, it would also become the limit for the next frame's rows.
    rows.rect = whole;
    // The open places below the players (a single-player game has none).
    if (!single) DrawOpenPlaces(p, panel);
}

// The roster's places nobody has taken: a bot on its way, or an open place (with the host's
// "Add bot").
void SessionScreen::DrawOpenPlaces(ui::Painter& p, LobbyPanel& panel) {
    const ui::List<LobbyHeadshots>& list = panel.displayedNames;
    const float step = list.rowHeight + list.spacing;
    const float top = list.rect.position.y - list.rect.size.y * list.rect.pivot.y;
    std::vector<std::string> arriving;
    // A bot counts as arriving while its name is among the host's bots but not yet among the
    // lobby's usernames. Where hostBots() gives null the list stays empty and the free places all
    // read "Open place".
    if (LobbyBots* bots = hostBots())
        for (const std::string& name : bots->names())
            if (std::find(panel.usernames.begin(), panel.usernames.end(), name) ==
                panel.usernames.end())
                arriving.push_back(name);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Starts behind the last player. In a roster of four with two players and one bot arriving, i
    // = 2 gives k = 0 and shows the bot, and i = 3 gives k = 1 and is an open place.
    for (std::size_t i = list.size(); i < std::size_t(LobbyCallbacks::kRosterSize); ++i) {
        RectLayout place = list.rect;
        place.pivot = {0.5f, 0.5f};
        place.size.y = list.rowHeight;
        // The pivot was set to the middle, so this is the centre of the place: with rows of 120
        // and a spacing of 10, place 2 is at top + 260 + 60. x stays as the list has it, which
        // suits a list centred on its position.
        place.position.y = top + step * float(i) + list.rowHeight * 0.5f;
        const ui::Rect r = p.Resolve(place);
        dl->AddRect(V(r.min), V(r.max), ui::Col({1, 1, 1, 0.16f}), 18 * p.scale(), 0,
                    2 * p.scale());
        const std::size_t k = i - list.size();
        const bool coming = k < arriving.size();
        ui::Text text =
            Label(coming ? arriving[k] + " is joining..." : "Open place", place, 30, coming);
        text.colour = coming ? quietColour : glm::vec4(1, 1, 1, 0.35f);
        p.Draw(text);
        if (coming) {
            ui::Image symbol;
            symbol.rect = place;
            symbol.rect.size = {46, 46};
            symbol.rect.position.x -= 200;
            DrawSpinner(p, symbol);
            continue;
        }
        // Indexed by the place in the roster, not by k. A place with an arriving bot never gets
        // here, so it shows no "Add bot".
        if (i >= addBotButtons.size() || !addBotButtons[i].shown) continue;
        ui::Button& add = addBotButtons[i];
        add.rect = place;
        add.rect.size = {190, 62};
        // The centre lies 120 units in from the list's right edge; at a width of 190 the button
        // ends 25 units short of it.
        add.rect.position.x += list.rect.size.x * 0.5f - 120;
        add.fontSize = 28;
        add.colour = quietButton;
        Press(p, add);
    }
}

void SessionScreen::DrawSetting(ui::Painter& p, SettingWidgets& w) {
    w.caption.colour = quietColour;
    w.left.button.colour = w.right.button.colour = quietButton;
    p.Draw(w.caption);
    p.Draw(p.Fitted(w.value, w.value.rect.size));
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
    // The bar is 60 high with its centre 60 above the bottom edge, so it covers 30 to 90 units
    // above it.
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
    // Sized from the width alone. The ring at 0.38 plus the largest dot at 0.07 reaches 0.45 of
    // the width, which stays inside a square symbol.
    const float radius = r.size().x * 0.38f;
    const float t = float(engine().time().time);
    constexpr int kDots = 10;
    for (int i = 0; i < kDots; ++i) {
        // Ten dots share a full circle, and 4 radians a second make one turn in about 1.6 seconds.
        // The angle comes from the engine's time, so all the spinners turn in step and need no
        // state of their own.
        const float a = float(i) / kDots * 6.2831853f + t * 4.0f;
        // Runs from 0.1 for the first dot to 1 for the last, which sets both opacity and size
        // (0.55 to 1 times the full dot). The brightest dot leads and the others trail behind it.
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
    // With y growing downwards, the angles from pi to two pi are the upper half of the circle,
    // which makes the shackle's bow.
    dl->PathArcTo(V(shackle), w * 0.26f, 3.14159265f, 2.0f * 3.14159265f, 12);
    dl->PathStroke(ui::Col(lockColour), 0, w * 0.11f);
    dl->AddRectFilled(V(bodyMin), V(bodyMax), ui::Col(lockColour), w * 0.1f);
    dl->AddCircleFilled({r.centre().x, bodyMin.y + (bodyMax.y - bodyMin.y) * 0.45f}, w * 0.08f,
                        ui::Col({0.1f, 0.05f, 0.05f, 1.0f}));
}

}  // namespace quarrow
