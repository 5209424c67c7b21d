// The lobby across players: joining and leaving, the roster and costumes on every peer, a full
// lobby, the host leaving, and the launch into the game with every player in its costume.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "items/WeaponData.h"
#include "match/InGameManager.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "player/CostumeNames.h"
#include "player/PlayerCharacter.h"
#include "progression/Stats.h"
#include "session/SessionNotice.h"
#include "session/SessionWorld.h"

namespace quarrow::test {
namespace {

using ::testing::ElementsAre;

// These cases are about the roster, not about earning costumes: a player who has them all.
void EarnEveryCostume(Engine& e) {
    // Fills the statistics the unlock rules read, with numbers far above what they ask. Call it
    // before the player hosts or joins, so that the arrows find the costumes open.
    SettingsStore& s = e.settings();
    for (std::string_view key : stats::kFixedKeys) s.SetInt(key, 1'000'000);
    // The keys are built from names: one pair for each costume here, and one kill count for each
    // weapon in this engine's data below.
    for (const std::string& c : CostumeNames()) {
        s.SetInt(c + "Kills", 1'000'000);
        s.SetInt(c + "Found", 1);
    }
    for (const WeaponEntryData& w : WeaponsDataOf(e).weapons)
        s.SetInt(w.weapon.name + "Kills", 1'000'000);
}

// Each case gets its own world, where Add makes a player, with the costume number as second
// argument, and Host and Join bring players into a named session.
class Lobby : public ::testing::Test {
protected:
    SessionWorld world;
};

TEST_F(Lobby, AClientJoinsTheHostsSessionAndBothRostersListBoth) {
    Player& host = world.Add("Ann", 2);
    Player& guest = world.Add("Bob", 4);
    world.Host(host, "Friday");
    world.Join(guest, "Friday");

    // Rosters are in order of joining, the host first, and the same on both peers.
    EXPECT_THAT(host.Roster(), ElementsAre("Ann", "Bob"));
    EXPECT_THAT(guest.Roster(), ElementsAre("Ann", "Bob"));
    EXPECT_THAT(guest.RosterCostumes(), ElementsAre("Golden Kratman", "Doctor"));
    EXPECT_EQ(host.panel()->sessionTitle.text, "Friday Lobby");
    EXPECT_EQ(guest.panel()->sessionTitle.text, "Friday Lobby");
    for (Player* p : {&host, &guest}) {
        ASSERT_NE(p->global(), nullptr);
        EXPECT_EQ(p->global()->numPlayers, 2);
        // Each peer fills its own table from the shared lobby, and the game later dresses the
        // players from it.
        EXPECT_EQ(p->global()->costumes, (std::map<std::string, int>{{"Ann", 2}, {"Bob", 4}}));
    }
    // The costume arrows are on one's own entry only.
    const auto& rows = guest.panel()->displayedNames.rows;
    // On Bob's screen row 0 is Ann, so her arrows are hidden, and row 1 is his own.
    EXPECT_FALSE(rows[0].arrowSelectors[0].button.shown);
    EXPECT_TRUE(rows[1].arrowSelectors[0].button.shown);
    EXPECT_TRUE(rows[1].arrowSelectors[1].button.shown);
}

TEST_F(Lobby, AClientsPanelIsReadOnlyAndShowsTheSettingsTheLobbyCarriedWhenItArrived) {
    Player& host = world.Add("Ann");
    host.engine->settings().SetInt("RandomBest", 20);  // night on the random map is open
    // These are written before hosting so that the lobby already carries them when the guest
    // arrives: nothing changes afterwards that could have told him.
    host.engine->settings().SetInt("lastTime", 1);
    host.engine->settings().SetInt("lastDifficulty", 1);
    Player& guest = world.Add("Bob");
    world.Host(host, "Friday");
    world.Join(guest, "Friday");

    LobbyPanel& p = *guest.panel();
    EXPECT_EQ(p.difficultyLevelTMP().text, "Normal");
    EXPECT_EQ(p.mapNameTMP().text, "Randomly\nGenerated");
    EXPECT_EQ(p.timeTMP().text, "Night");
    EXPECT_EQ(guest.global()->difficulty, Difficulty::Normal);
    EXPECT_EQ(guest.global()->time, TimeOfDay::Night);
    EXPECT_EQ(guest.global()->map, 0);
    // Only the host may launch. The guest's Start stays disabled even though nothing is locked,
    // and the reason text says so.
    EXPECT_FALSE(p.startGameButton.interactable);
    EXPECT_TRUE(p.lockedReasonTMP.shown);
    EXPECT_EQ(p.lockedReasonTMP.text, p.lockedTextForClients);
    for (ui::Button* arrow : guest.lobby()->arrowButtons) EXPECT_FALSE(arrow->shown);
    // A left and a right arrow for each of difficulty, map and time.
    EXPECT_EQ(guest.lobby()->arrowButtons.size(), 6u);
    // The guest's arrows do nothing to the host's settings.
    p.mapParent.right.button.Click();
    // The direct call shows that hiding the arrows is not the only guard: the change itself does
    // nothing on a client.
    guest.lobby()->ChangeSetting("map", 1);
    world.Step(5);
    EXPECT_EQ(host.lobby()->state().activeMap(), 0);

    // The host steps the map: the guest's panel follows.
    host.panel()->mapParent.right.button.Click();
    // The ticks let the host's change travel to the guest and be drawn there.
    world.Step(5);
    EXPECT_EQ(p.mapNameTMP().text, "Ruins");
    EXPECT_EQ(guest.global()->map, 1);
}

TEST_F(Lobby, ACostumeChangeShowsEverywhereAndTheTableKeepsItWhenTheRosterIsRedrawn) {
    Player& host = world.Add("Ann");
    Player& guest = world.Add("Bob", 1);
    // Without this the step from costume 1 could pass over a locked 2.
    EarnEveryCostume(*guest.engine);
    world.Host(host, "Friday");
    world.Join(guest, "Friday");

    // Bob steps to the next costume on his own entry.
    guest.panel()->displayedNames.rows[1].arrowSelectors[1].button.Click();
    world.Step(5);
    EXPECT_EQ(guest.engine->settings().GetInt("playerCostume"), 2);
    for (Player* p : {&host, &guest}) {
        // Both screens and both tables show the new costume, although the shared lobby state still
        // holds the one Bob arrived with.
        EXPECT_THAT(p->RosterCostumes(), ElementsAre("Kratman", "Golden Kratman"));
        EXPECT_EQ(p->global()->costumes.at("Bob"), 2);
    }
    // The host owns the lobby state; the guest's own write went nowhere.
    EXPECT_EQ(host.lobby()->state().costumes(1), 1);

    // A third player: every roster is drawn again from the lobby state, the table keeps the
    // newer costume, and the newcomer gets entries for all three.
    Player& third = world.Add("Cy", 3);
    world.Join(third, "Friday");
    // The redrawn rosters take Bob's costume from the lobby state, which is still 1 (Kraty), while
    // the tables that already had him keep 2.
    EXPECT_THAT(host.RosterCostumes(), ElementsAre("Kratman", "Kraty", "Golden Kraty"));
    EXPECT_EQ(host.global()->costumes.at("Bob"), 2);
    // The newcomer had no table to keep, so his is made from the lobby state alone, with Bob at 1.
    EXPECT_EQ(third.global()->costumes,
              (std::map<std::string, int>{{"Ann", 0}, {"Bob", 1}, {"Cy", 3}}));
}

TEST_F(Lobby, AFifthPlayerIsRefusedWithTheReasonAndTheRosterKeepsFour) {
    Player& host = world.Add("Ann");
    world.Host(host, "Friday");
    // With the host these three fill the four places.
    for (const char* name : {"Bob", "Cy", "Di"}) world.Join(world.Add(name), "Friday");
    ASSERT_EQ(host.Roster().size(), 4u);

    Player& fifth = world.Add("Ed");
    world.Browse(fifth);
    fifth.menu()->sessionTMPs().at(0).button.Click();
    // joining() turns false when the attempt is over, however it ended; the ticks that follow let
    // the reason reach the screen.
    world.StepUntil([&] { return !fifth.menu()->joining(); });
    world.Step(10);
    EXPECT_EQ(SessionNotice::Of(*fifth.engine).text, "The session is full");
    EXPECT_EQ(fifth.menu()->noticeTMP.text, "The session is full");
    EXPECT_FALSE(fifth.net->IsRunning());
    // No lobby was opened for him, and the checks on the host show that he never took a place
    // there.
    EXPECT_EQ(fifth.panel(), nullptr);
    EXPECT_EQ(host.Roster().size(), 4u);
    EXPECT_EQ(host.lobby()->state().numPlayers(), 4);
}

TEST_F(Lobby, AFullRosterAddsNobodyEvenWhenAskedDirectly) {
    Player& host = world.Add("Ann");
    world.Host(host, "Friday");
    LobbyCallbacks& lobby = *host.lobby();
    // Called with no peer behind the names, to reach the list's own rules: it returns false for a
    // name already listed and for a fifth one.
    EXPECT_TRUE(lobby.AddPlayer("Bob", 1));
    EXPECT_FALSE(lobby.AddPlayer("Bob", 1));  // already listed
    EXPECT_TRUE(lobby.AddPlayer("Cy", 99));   // no such costume: the first one
    EXPECT_TRUE(lobby.AddPlayer("Di", 2));
    EXPECT_FALSE(lobby.AddPlayer("Ed", 2));
    EXPECT_THAT(host.Roster(), ElementsAre("Ann", "Bob", "Cy", "Di"));
    // Places count from the host at 0, so Cy is at 2. His 99 was not refused but stored as costume
    // 0.
    EXPECT_EQ(lobby.state().costumes(2), 0);
}

TEST_F(Lobby, AClientThatLeavesLeavesEveryRoster) {
    Player& host = world.Add("Ann");
    Player& bob = world.Add("Bob", 1);
    Player& cy = world.Add("Cy", 3);
    world.Host(host, "Friday");
    world.Join(bob, "Friday");
    world.Join(cy, "Friday");

    // Must be in place before the click, or the line logged on leaving would be missed.
    LogCapture log;
    bob.panel()->leaveButton.Click();
    world.Step(10);
    EXPECT_TRUE(log.Contains("Disconnected"));
    EXPECT_FALSE(bob.net->IsRunning());
    EXPECT_EQ(bob.panel(), nullptr);
    // Leaving also removes the object that carries lobby settings into a game, so nothing of this
    // session is left for the next.
    EXPECT_EQ(bob.global(), nullptr);
    EXPECT_TRUE(bob.menu()->startingPanel.shown);
    for (Player* p : {&host, &cy}) {
        // The gap closes: Cy moves up from the third place to the second and his costume moves
        // with him.
        EXPECT_THAT(p->Roster(), ElementsAre("Ann", "Cy"));
        EXPECT_THAT(p->RosterCostumes(), ElementsAre("Kratman", "Golden Kraty"));
        EXPECT_EQ(p->global()->numPlayers, 2);
        // The table is keyed by name, so Bob's entry has to be erased; otherwise his old costume
        // would outlive him here.
        EXPECT_EQ(p->global()->costumes.count("Bob"), 0u);
    }
    // Bob comes back in another costume and is listed with it.
    bob.engine->settings().SetInt("playerCostume", 4);
    world.Join(bob, "Friday");
    // He is listed after Cy, since his old place was given up when he left.
    EXPECT_THAT(cy.Roster(), ElementsAre("Ann", "Cy", "Bob"));
    EXPECT_EQ(cy.global()->costumes.at("Bob"), 4);
}

TEST_F(Lobby, WhenTheHostLeavesEveryClientIsBackOnTheMenuWithTheReason) {
    Player& host = world.Add("Ann");
    Player& bob = world.Add("Bob");
    Player& cy = world.Add("Cy");
    world.Host(host, "Friday");
    world.Join(bob, "Friday");
    world.Join(cy, "Friday");

    // The host leaves through its menu, and the clients learn of it only from the lost session.
    host.menu()->ShutdownNetwork();
    world.Step(10);
    for (Player* p : {&bob, &cy}) {
        EXPECT_FALSE(p->net->IsRunning());
        EXPECT_EQ(p->panel(), nullptr);
        EXPECT_EQ(p->lobby(), nullptr);
        EXPECT_EQ(p->global(), nullptr);
        EXPECT_TRUE(p->menu()->noticeTMP.shown);
        EXPECT_EQ(p->menu()->noticeTMP.text, "The host left the game");
    }
    // The session must no longer be listed, or others could still try to join it.
    EXPECT_TRUE(world.listing.empty());
    // The menu still hears the layer: the host hosts again and a client joins.
    world.Host(host, "Saturday");
    world.Join(bob, "Saturday");
    EXPECT_THAT(bob.Roster(), ElementsAre("Ann", "Bob"));
    // Joining again clears the reason left over from the lost session.
    EXPECT_FALSE(bob.menu()->noticeTMP.shown);
}

TEST_F(Lobby, TheLaunchTakesEveryPlayerIntoTheGameInTheirCostume) {
    Player& host = world.Add("Ann", 5);
    Player& bob = world.Add("Bob", 7);
    // Opens the costumes for Bob, so that one step left from 7 gives 6; Ann never changes hers.
    EarnEveryCostume(*bob.engine);
    world.Host(host, "Friday");
    world.Join(bob, "Friday");
    bob.panel()->displayedNames.rows[1].arrowSelectors[0].button.Click();  // to costume 6
    world.Step(5);

    host.panel()->startGameButton.Click();
    // Each engine has to hold both characters, its own and the other's, before anything can be
    // compared.
    ASSERT_TRUE(world.StepUntil([&] {
        return host.engine->FindComponents<PlayerCharacter>().size() == 2 &&
               bob.engine->FindComponents<PlayerCharacter>().size() == 2;
    }));
    // Names and costumes may arrive after the character itself, so a few more ticks pass first.
    world.Step(10);
    for (Player* p : {&host, &bob}) {
        EXPECT_EQ(p->scene(), "GameScene");
        ASSERT_NE(p->global(), nullptr);
        EXPECT_EQ(p->global()->numPlayers, 2);
        // Collected by name because the order in which characters are found may differ between
        // peers.
        std::map<std::string, int> worn;
        for (PlayerCharacter* c : p->engine->FindComponents<PlayerCharacter>())
            worn[c->username] = c->playerCostume;
        EXPECT_EQ(worn, (std::map<std::string, int>{{"Ann", 5}, {"Bob", 6}})) << p->name;
    }
}

// The host starts the moment a third player is in: the others must launch with the roster the
// host launched with, not the one their lobby showed a moment before.
TEST_F(Lobby, AStartAtOnceAfterAJoinLaunchesEveryPeerWithTheWholeRoster) {
    Player& host = world.Add("Ann", 1);
    Player& bob = world.Add("Bob", 2);
    Player& cid = world.Add("Cid", 3);
    world.Host(host, "Friday");
    world.Join(bob, "Friday");
    world.Browse(cid);
    // The join is started by hand and not awaited on Cid's side, so the host can act on the first
    // tick that shows him.
    for (SessionEntry& entry : cid.menu()->sessionTMPs())
        if (entry.session.name == "Friday") entry.button.Click();
    // Watches the host's roster alone; whether Bob and Cid have heard of it yet is left open on
    // purpose.
    ASSERT_TRUE(world.StepUntil([&] { return host.Roster().size() == 3; }));
    host.panel()->startGameButton.Click();
    ASSERT_TRUE(
        world.StepUntil([&] { return bob.scene() == "GameScene" && cid.scene() == "GameScene"; }));
    for (Player* p : {&host, &bob, &cid}) {
        ASSERT_NE(p->global(), nullptr) << p->name;
        // Counts and costumes must match the host's on all three, Bob included, whose lobby may
        // still have listed two.
        EXPECT_EQ(p->global()->numPlayers, 3) << p->name;
        EXPECT_EQ(p->global()->costumes,
                  (std::map<std::string, int>{{"Ann", 1}, {"Bob", 2}, {"Cid", 3}}))
            << p->name;
    }
}

TEST_F(Lobby, WhenTheHostLeavesDuringTheGameTheClientsGoBackToTheMenu) {
    Player& host = world.Add("Ann");
    Player& bob = world.Add("Bob");
    world.Host(host, "Friday");
    world.Join(bob, "Friday");
    host.panel()->startGameButton.Click();
    ASSERT_TRUE(world.StepUntil([&] { return bob.scene() == "GameScene"; }));
    // A second of play, so that the host leaves a running game and not one that is still loading.
    world.Step(60);

    // Shut down at the session itself, as the host is in the game scene and no longer on the menu.
    host.net->Shutdown();
    // The scene name alone is not enough: the menu's own object must be there too, because the
    // checks below read from it.
    ASSERT_TRUE(world.StepUntil([&] { return bob.scene() == "Menu" && bob.menu(); }));
    world.Step(2);
    EXPECT_EQ(bob.global(), nullptr);
    // The reason has to outlast the change of scene, since it arises in the game and is shown on a
    // newly loaded menu.
    EXPECT_EQ(bob.menu()->noticeTMP.text, "The host left the game");
    EXPECT_TRUE(bob.menu()->noticeTMP.shown);
}

}  // namespace
}  // namespace quarrow::test
