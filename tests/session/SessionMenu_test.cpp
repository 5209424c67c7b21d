// The session menu on its own: titles, the session list and its filter, a failed join, naming
// the session, single player, the hints and leaving.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "session/SessionNotice.h"
#include "session/SessionWorld.h"

namespace quarrow::test {
namespace {

using ::testing::ElementsAre;

// Starts with one player, Ann, and the menu she has at that moment. The order of the members
// matters, as each is made from the one before. A test that loads the scene again must ask the
// player for the menu anew.
class Menu : public ::testing::Test {
protected:
    SessionWorld world;
    Player& player = world.Add("Ann");
    SessionMenu& menu = *player.menu();

    // Builds a relay report whose entries differ only in name and id, with ids counted from 1.
    std::vector<SessionInfo> Sessions(std::initializer_list<const char*> names) {
        std::vector<SessionInfo> out;
        std::uint32_t id = 1;
        for (const char* n : names) out.push_back({id++, n, 1, 4, false, false});
        return out;
    }
    // Labels of the visible entries in list order. Filtered entries stay in sessionTMPs and are
    // only hidden, so the indexes used in the tests do not shift.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const SessionEntry& e : menu.sessionTMPs())
            if (e.button.shown) out.push_back(e.button.label);
        return out;
    }
};

TEST_F(Menu, TheTitleIsTheSessionsNameAndLobbyExceptInSinglePlayer) {
    world.Host(player, "Friday");
    LobbyPanel& panel = *player.panel();
    EXPECT_EQ(panel.sessionTitle.text, "Friday Lobby");
    panel.SetTitle("Singleplayer");
    EXPECT_EQ(panel.sessionTitle.text, "Singleplayer");
}

TEST_F(Menu, TheListShowsTheRelaysOrderAndTheFilterIsACaseBlindPrefix) {
    // For the filter "ab", "a" is too short and "xab" has it in the wrong place, while "Abc" and
    // "ABx" match despite their capitals.
    menu.OnSessionListChanged(Sessions({"a", "Abc", "xab", "ABx"}));
    ASSERT_EQ(menu.sessionTMPs().size(), 4u);
    EXPECT_THAT(Shown(), ElementsAre("a", "Abc", "xab", "ABx"));
    // Entries are stacked one step apart, so the fourth lies three steps down.
    EXPECT_EQ(menu.sessionTMPs()[3].offset, 3 * menu.sessionDisplayOffset);
    EXPECT_FALSE(menu.noServersFoundTMP.shown);

    LogCapture log;
    menu.SearchGames("ab");
    // The number logged is that of all listed sessions, not of the matches.
    EXPECT_TRUE(log.Contains("You searched for games with name: ab Number of Sessions is 4"));
    EXPECT_EQ(log.Count("Case didnt match"), 2);
    EXPECT_THAT(Shown(), ElementsAre("Abc", "ABx"));
    // Hidden entries take up no row: "Abc" at index 1 moves to the top and "ABx" at index 3 to the
    // second row.
    EXPECT_EQ(menu.sessionTMPs()[1].offset, 0.0f);
    EXPECT_EQ(menu.sessionTMPs()[3].offset, menu.sessionDisplayOffset);

    // While the filter is on, reports change nothing on screen.
    menu.OnSessionListChanged(Sessions({"Other"}));
    menu.OnSessionListChanged({});
    EXPECT_THAT(Shown(), ElementsAre("Abc", "ABx"));
    EXPECT_FALSE(menu.searchingForGamesLS.shown);

    // An empty filter shows every entry and lets reports in again.
    menu.SearchGames("");
    EXPECT_FALSE(menu.searchingForGames);
    // The four old entries are back, so the two reports that came in meanwhile were not kept for
    // later.
    EXPECT_EQ(Shown().size(), 4u);
    menu.OnSessionListChanged({});
    EXPECT_TRUE(menu.sessionTMPs().empty());
    EXPECT_TRUE(menu.noServersFoundTMP.shown);
    EXPECT_TRUE(menu.searchingForGamesLS.shown);
}

TEST_F(Menu, AFailedJoinIsLoggedAndEmptiesAListOfOne) {
    struct Case {
        std::initializer_list<const char*> listed;
        std::size_t left;
    };
    // A list of one is emptied by the failure, while a list of two keeps both entries, the failed
    // one included.
    for (const Case& c : {Case{{"Friday"}, 0}, Case{{"Friday", "Sunday"}, 2}}) {
        menu.OnSessionListChanged(Sessions(c.listed));
        // A new capture for each case, so the message of the first cannot satisfy the second.
        LogCapture log;
        menu.sessionTMPs()[0].button.Click();  // nobody answers at that address
        // The click only begins the join; its failure arrives while the world is stepped.
        EXPECT_TRUE(menu.joining());
        world.StepUntil([&] { return !menu.joining(); });
        EXPECT_TRUE(log.Contains("The session Friday no longer exists"));
        EXPECT_EQ(menu.sessionTMPs().size(), c.left);
        EXPECT_TRUE(menu.noticeTMP.shown);
        EXPECT_FALSE(player.net->IsRunning());
    }
}

TEST_F(Menu, ABlankSessionNameAsksForOneAndStartsNothing) {
    menu.StoreMatchName("Friday");
    menu.StoreMatchName("");  // an emptied field keeps the last name
    EXPECT_EQ(menu.sessionName, "Friday");
    // Storing an empty text does not blank the name, so it has to be cleared explicitly to reach
    // the prompt.
    menu.ClearGameName();
    menu.nameGamePanel.Show();
    menu.EnterMatchNameSuccess();
    EXPECT_TRUE(menu.blankGameNamePrompt.shown);
    EXPECT_TRUE(menu.nameGamePanel.shown);
    EXPECT_FALSE(player.net->IsRunning());

    // Typing into the field is enough to set the name; StoreMatchName is not called again here.
    menu.matchNameInput.SetText("Friday");
    menu.EnterMatchNameSuccess();
    EXPECT_FALSE(menu.nameGamePanel.shown);
    // The session reaches the relay's listing only after the network has been stepped.
    world.Step(2);
    EXPECT_TRUE(player.net->IsServer());
    ASSERT_EQ(world.listing.size(), 1u);
    EXPECT_EQ(world.listing[0].name, "Friday");
    EXPECT_EQ(player.lobby()->gameObject().name, "Server Host: Ann");
}

TEST_F(Menu, SinglePlayerIsALobbyOfOneUnderItsOwnTitle) {
    menu.StartSinglePlayer();
    world.Step(2);
    EXPECT_TRUE(player.net->IsSinglePlayer());
    EXPECT_FALSE(menu.startingPanel.shown);
    ASSERT_NE(player.panel(), nullptr);
    EXPECT_EQ(player.panel()->sessionTitle.text, "Singleplayer");
    EXPECT_FALSE(player.panel()->hostHint.panel.shown);
    EXPECT_THAT(player.Roster(), ElementsAre("Ann"));
    EXPECT_TRUE(world.listing.empty());  // nothing is published
    // One player is enough to start here, with no one else to wait for.
    player.panel()->startGameButton.Click();
    world.Step(2);
    EXPECT_EQ(player.scene(), "GameScene");
    ASSERT_NE(player.global(), nullptr);
    EXPECT_EQ(player.global()->numPlayers, 1);
}

TEST_F(Menu, TheHintsShowUnlessTheyWereTurnedOff) {
    Player& guest = world.Add("Bob");
    // Set before hosting, so that the panel made for the lobby finds it. Settings belong to one
    // player, so Bob's hints are not affected by Ann's.
    player.engine->settings().SetInt("disabledHostHint", 1);
    world.Host(player, "Friday");
    world.Join(guest, "Friday");
    EXPECT_FALSE(player.panel()->hostHint.panel.shown);
    EXPECT_TRUE(guest.panel()->clientHint.panel.shown);
    EXPECT_FALSE(guest.panel()->hostHint.panel.shown);

    Player& other = world.Add("Cy");
    other.engine->settings().SetInt("disabledClientHint", 1);
    world.Join(other, "Friday");
    EXPECT_FALSE(other.panel()->clientHint.panel.shown);
    // The clients' hints are in front of the panel's other children.
    EXPECT_GT(guest.panel()->clientHint.frontOrder, guest.panel()->hostHint.frontOrder);

    // The setting is tried again on a new lobby, after leaving the first, rather than on the panel
    // already open.
    player.menu()->ShutdownNetwork();
    player.engine->settings().SetInt("disabledHostHint", 0);
    world.Host(player, "Saturday");
    EXPECT_TRUE(player.panel()->hostHint.panel.shown);
}

TEST_F(Menu, LeavingRemovesTheLobbyAndLogsIt) {
    world.Host(player, "Friday");
    LogCapture log;
    menu.ShutdownNetwork();
    world.Step(2);
    EXPECT_TRUE(log.Contains("Disconnected"));
    EXPECT_FALSE(player.net->IsRunning());
    // Once the lobby is gone the player's accessors give null, which tests must expect after
    // leaving.
    EXPECT_EQ(player.lobby(), nullptr);
    EXPECT_EQ(player.panel(), nullptr);
    EXPECT_TRUE(world.listing.empty());
}

TEST_F(Menu, NoUsernameShowsThePrompt) {
    EXPECT_FALSE(menu.setUsernamePrompt.shown);
    player.engine->settings().DeleteKey("username");
    // The prompt is checked after loading the menu scene again, and on the menu the player has
    // then, since the fixture's reference was bound before the load.
    player.engine->LoadScene(0);
    world.Step(2);
    EXPECT_TRUE(player.menu()->setUsernamePrompt.shown);
}

}  // namespace
}  // namespace quarrow::test
