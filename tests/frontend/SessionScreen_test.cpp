/*
 * Plays through the session pages by button and by key, from the title to a lobby and into the
 * game. The title and the session screen take turns: opening one switches the other's object off,
 * and closing it brings the title back. A few ticks follow each action that opens a lobby or loads
 * a scene, since those take effect during later steps. The last tests cover what a player finds
 * after being sent back, and the pictures requested when the screen opens.
 */
#include "frontend/SessionScreen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "MenuWorld.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/settings/MemorySettingsStore.h"
#include "session/LobbyPanel.h"
#include "session/SessionMenu.h"
#include "session/SessionNotice.h"

namespace quarrow::test {
namespace {

// Opens a menu with a stored name before each test, so the name panel does not stand in the way of
// the title's buttons. The base SetUp runs first because it seeds the random numbers and quiets
// the log.
class PlayMenu : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        auto s = std::make_unique<MemorySettingsStore>();
        s->SetString("username", "Zoe");
        Open(std::move(s));
    }
    SessionScreen& screen() const { return *engine->FindComponent<SessionScreen>(); }
    void Play() {
        ASSERT_TRUE(title().Find("Play")->button.Click());
        engine->Step(2);
    }
    // True when a render of that texture is waiting and has something to draw. A request with no
    // boxes does not count, so an empty model cannot pass as a picture.
    bool Pending(const std::string& texture) const {
        const auto& p = OffscreenRenders::Of(*engine).pending();
        return std::any_of(p.begin(), p.end(), [&](const OffscreenRequest& r) {
            return r.textureName == texture && !r.boxes.empty();
        });
    }
};

TEST_F(PlayMenu, PlayOpensItOverTheTitleAndBackGoesPageByPageToTheTitle) {
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Closed);
    Play();
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Start);
    EXPECT_FALSE(title().gameObject().activeSelf());  // its hub neither draws nor takes keys
    ASSERT_TRUE(screen().onlineButton.Click());
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Online);
    ASSERT_TRUE(screen().hostButton.Click());
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Naming);
    // Each press of Escape goes back one page, so three are needed from Naming: to Online, to
    // Start, then closed.
    Press(Key::Escape);
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Online);
    Press(Key::Escape);
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Start);
    Press(Key::Escape);
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Closed);
    EXPECT_TRUE(title().gameObject().activeSelf());
}

TEST_F(PlayMenu, ASinglePlayerLobbyOpensAndLeavingItEndsTheSession) {
    Play();
    ASSERT_TRUE(screen().singleButton.Click());
    engine->Step(3);
    ASSERT_EQ(screen().CurrentPage(), SessionScreen::Page::Lobby);
    LobbyPanel& lobby = *screen().lobby();
    EXPECT_EQ(lobby.sessionTitle.text, "Singleplayer");
    ASSERT_EQ(lobby.usernames, std::vector<std::string>{"Zoe"});
    EXPECT_TRUE(lobby.displayedNames.rows[0].arrowSelectors[1].button.shown);
    Press(Key::Escape);
    engine->Step(2);
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Start);
    // Leaving must also let go of the lobby panel, not merely turn to another page.
    EXPECT_EQ(screen().sessionMenu->gameLobbyPanel.get(), nullptr);
}

TEST_F(PlayMenu, TheKeyboardStepsOnesOwnCostumeAndTheSettingsSidewaysAndStarts) {
    Play();
    Press(Key::Return);  // Singleplayer
    engine->Step(3);
    ASSERT_EQ(screen().CurrentPage(), SessionScreen::Page::Lobby);
    LobbyPanel& lobby = *screen().lobby();
    Press(Key::RightArrow);  // the first row: this player's costume
    // The costume starts at 0, and one step to the right stores 1 at once, without any confirming.
    EXPECT_EQ(store().GetInt("playerCostume"), 1);
    Press(Key::DownArrow);
    Press(Key::LeftArrow);  // the map, from the random map round to the last
    // The random map comes first in the list, so a step to the left wraps to the last entry. The
    // step to the right that follows wraps back, and the game starts on the random map.
    EXPECT_EQ(lobby.mapNameTMP().text, lobby.maps.back());
    Press(Key::RightArrow);
    Press(Key::DownArrow);
    Press(Key::DownArrow);
    Press(Key::DownArrow);  // past the difficulty and the time: Start
    EXPECT_TRUE(lobby.startGameButton.selected);
    Press(Key::Return);
    engine->Step(3);
    EXPECT_EQ(engine->FindComponent<SessionScreen>(), nullptr);  // the game scene is loaded
}

TEST_F(PlayMenu, APlayerSentBackFromASessionIsOnThePlayMenuAndTold) {
    // The notice is posted to the engine and not to a screen, so it outlasts the reload and the
    // new menu can show it. That menu opens on the Start page without Play being clicked.
    SessionNotice::Of(*engine).Post("The host left the game");
    menu().RestartScene();
    StepThroughReload();
    EXPECT_EQ(screen().CurrentPage(), SessionScreen::Page::Start);
    EXPECT_TRUE(screen().sessionMenu->noticeTMP.shown);
    EXPECT_EQ(screen().sessionMenu->noticeTMP.text, "The host left the game");
}

TEST_F(PlayMenu, OpeningItAsksForEveryHeadshotAndMapPicture) {
    Play();
    // A sample of the costumes and maps, checked by texture name. The name on failure shows which
    // picture was not requested.
    for (const char* costume : {"Kratman", "Rokrat", "Golden Kraty", "Spetsnaz"})
        EXPECT_TRUE(Pending(std::string("headshot:") + costume)) << costume;
    for (const char* map : {"Random", "Ruins", "Spaceship"})
        EXPECT_TRUE(Pending(std::string("map:") + map)) << map;
}

}  // namespace
}  // namespace quarrow::test
