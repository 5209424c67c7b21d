// The menu's progress pages in the real menu scene: the statistics they show, the costumes the
// statistics unlock (in the catalogue the lobby reads), and the rating link.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "frontend/CharactersScreen.h"
#include "frontend/LeaderboardScreen.h"
#include "frontend/StatsScreen.h"
#include "platform/settings/MemorySettingsStore.h"
#include "progression/GameHistory.h"
#include "progression/Leaderboard.h"
#include "progression/LeaderboardPositions.h"
#include "session/CharacterCatalogue.h"

namespace quarrow::test {
namespace {

// Opens the menu on a chosen set of statistics and finds rows, costumes and cards by name. The
// lookups search the scene on each call, so they can be used again after a reload.
class ProgressScreensTest : public MenuWorld {
protected:
    // The numbers go into the store before the world is opened, because the pages and the unlocks
    // are worked out from it as the menu starts.
    void OpenWith(const std::vector<std::pair<std::string, int>>& stats) {
        auto s = std::make_unique<MemorySettingsStore>();
        for (const auto& [key, value] : stats) s->SetInt(key, value);
        Open(std::move(s));
    }
    Stats& stats() const { return *engine->FindComponent<Stats>(true); }
    CharacterRequirements& characters() const {
        return *engine->FindComponent<CharacterRequirements>(true);
    }
    // Reads the catalogue that the lobby uses, while Card below reads what the menu page displays.
    // Tests check both, since a costume could be unlocked in one and still look locked in the
    // other.
    const Character& Costume(const std::string& name) const {
        for (const Character& c : engine->FindComponent<CharacterCatalogue>(true)->characters)
            if (c.name == name) return c;
        throw std::runtime_error("no costume " + name);
    }
    CharacterDisplay& Card(const std::string& name) const {
        // Cards are matched by object name, which is the costume's name followed by " Display", as
        // in "Cop Display".
        for (CharacterDisplay& d : characters().cards)
            if (d.objectName == name + " Display") return d;
        throw std::runtime_error("no card " + name);
    }
    // A missing row gives "(none)", which differs from the "-" that a row without a result shows.
    // A failed test then tells the two apart.
    std::string Shown(std::string_view key) const {
        const ui::Text* t = stats().Find(key);
        return t ? t->text : "(none)";
    }
};

TEST_F(ProgressScreensTest, AFreshProfileShowsZerosAndDashes) {
    OpenWith({});
    EXPECT_EQ(Shown("totalScore"), "Total Score: 0");
    // Totals start at 0, but a map or character without a record shows a dash.
    EXPECT_EQ(Shown("Random"), "Random: -");
    EXPECT_EQ(Shown("Ruins Night"), "Ruins Night: -");
    EXPECT_EQ(Shown("Kratman"), "Kratman: -");
    EXPECT_EQ(stats().mapVLG.size(), 26u);  // the random map and the twelve fixed maps, by night
    EXPECT_EQ(stats().characterVLG.size(), 19u);
    EXPECT_TRUE(stats().recentGames.empty());
    EXPECT_EQ(store().GetInt("lastDifficulty"), 1);
}

TEST_F(ProgressScreensTest, StoredStatisticsShowGroupedInTheirRowsAndTheChart) {
    auto s = std::make_unique<MemorySettingsStore>();
    s->SetInt("totalKills", 1234567);
    // Best rounds are kept under the map's name plus "Best", with "Night" added for night games.
    // "CastleBestNight" therefore fills the row "Castle Night", and "RuinsBest" fills "Ruins".
    s->SetInt("RuinsBest", 7);
    s->SetInt("CastleBestNight", 12);
    s->SetInt("Golden KratyKills", 3);
    s->SetInt("PistolKills", 5);
    s->SetInt("SMGKills", 6);
    RecordRecentGame(*s, {"Ruins", 0, 0, 7, 1});
    RecordRecentGame(*s, {"Castle", 3, 1, 12, 2});
    Open(std::move(s));
    EXPECT_EQ(Shown("totalKills"), "Zombie Kills: 1,234,567");
    EXPECT_EQ(Shown("Ruins"), "Ruins: 7");
    EXPECT_EQ(Shown("Castle Night"), "Castle Night: 12");
    EXPECT_EQ(Shown("Golden Kraty"), "Golden Kraty: 3");
    // No such total was stored: it is summed from the weapons' own counts, here 5 for the Pistol
    // and 6 for the SMG.
    EXPECT_EQ(Shown("projectileKills"), "Projectile Kills: 11");
    ASSERT_EQ(stats().recentGames.size(), 2u);
    // The games are listed in the order they were recorded, so index 1 is the later one, Castle at
    // night.
    EXPECT_EQ(stats().recentGames[1].map, "Castle");
    EXPECT_EQ(stats().recentGames[1].round, 12);
    EXPECT_TRUE(stats().recentGames[1].night);
    stats().tabs.SetActiveButton(Stats::kMaps);
    // Exactly one page holder is on at a time, and the maps page is the third of five.
    EXPECT_EQ(stats().tabs.holders, (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(ProgressScreensTest, StatisticsUnlockCostumesForTheLobby) {
    // Round 10 is enough for the Sailor, while 3 sentry gun kills fall far short of the 250 the
    // Cop needs. One profile thus covers both a met and an unmet requirement.
    OpenWith({{"highestRound", 10}, {"sentryGunKills", 3}});
    EXPECT_TRUE(Costume("Kratman").unlocked);
    EXPECT_TRUE(Costume("Sailor").unlocked);
    EXPECT_FALSE(Card("Sailor").lockIcon);
    EXPECT_FALSE(Costume("Cop").unlocked);
    const CharacterDisplay& cop = Card("Cop");
    EXPECT_TRUE(cop.lockIcon);
    // The locked name and its unmet requirement take the same entry of the menu's palette, so the
    // test compares with that entry rather than with a fixed colour.
    EXPECT_EQ(cop.characterNameTMP.colour, menu().UIColors[4]);
    ASSERT_EQ(cop.characterVLG.size(), 1u);
    EXPECT_EQ(cop.characterVLG[0].text, "Sentry gun kills: 3 / 250");
    EXPECT_EQ(cop.characterVLG[0].colour, menu().UIColors[4]);
    // A costume without requirements says so.
    ASSERT_EQ(Card("Kratman").characterVLG.size(), 1u);
    EXPECT_EQ(Card("Kratman").characterVLG[0].text, characters().data.defaultCharacterTextEntry);
    // The Golden Kraty flag stays at 0, as this profile has none of the weapon kills that unlock
    // it in the test further down.
    EXPECT_EQ(store().GetInt("unlockGKraty"), 0);
}

TEST_F(ProgressScreensTest, TheRatingLinkOpensTheStorePageAndUnlocksAfterTheReload) {
    auto s = std::make_unique<MemorySettingsStore>();
    s->SetString("username", "Zoe");
    s->SetString("storePageUrl", "https://store.example/quarrow");
    Open(std::move(s));
    ASSERT_FALSE(Costume("Rokrat").unlocked);
    std::vector<std::string> opened;
    // Stands in for opening a browser: it notes the address and reports success. It captures the
    // local list by reference, so it must not be called after the test body ends.
    stats().openPage = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    ASSERT_TRUE(Card("Rokrat").rateLink.Click());
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/quarrow"});
    EXPECT_EQ(store().GetInt("rateUs"), 1);
    // The click has stored the rating and asked for a reload. The costume's state is read after
    // it, when the requirements have been worked out again from the store.
    StepThroughReload();
    EXPECT_TRUE(Costume("Rokrat").unlocked);
    ASSERT_EQ(Card("Rokrat").characterVLG.size(), 1u);
    EXPECT_EQ(Card("Rokrat").characterVLG[0].text, "Rate Quarrow");
    // Once the costume is unlocked, its card's link has no click handler left, so the page cannot
    // be opened from there again.
    EXPECT_FALSE(Card("Rokrat").rateLink.onClick);
}

TEST_F(ProgressScreensTest, GoldenKratyUnlockedIsRecordedAndTheCheatOpensEverything) {
    // Golden Kraty's requirement spans several weapons, so each of these ten gets 250 kills under
    // its own key, such as "KnifeKills".
    std::vector<std::pair<std::string, int>> kills;
    for (const char* w : {"Knife", "Pistol", "SMG", "Shotgun", "Rifle", "LMG", "Grenade Launcher",
                          "Rocket Launcher", "Grenade", "Mine"})
        kills.emplace_back(std::string(w) + "Kills", 250);
    OpenWith(kills);
    EXPECT_TRUE(Costume("Golden Kraty").unlocked);
    EXPECT_EQ(store().GetInt("unlockGKraty"), 1);
    // Weapon kills alone do not open the Banker, which makes it a fair check that the cheat
    // unlocks costumes whose requirements are not met.
    EXPECT_FALSE(Costume("Banker").unlocked);
    characters().CheatUnlockCharacters();
    EXPECT_TRUE(Costume("Banker").unlocked);
    store().SetInt("playerCostume", 10);
    stats().CheatUnlockPlayers();
    // This cheat also puts the chosen costume back to 0, the first one. Starting from 10 makes
    // that change visible.
    EXPECT_EQ(store().GetInt("playerCostume"), 0);
    stats().ResetUnlockedGKraty();
    EXPECT_EQ(store().GetInt("unlockGKraty"), 0);
}

TEST_F(ProgressScreensTest, TheLeaderboardsChoicesReachItsClientAndItsLinesSplitInTwo) {
    OpenWith({});
    LeaderboardScreen& screen = *engine->FindComponent<LeaderboardScreen>(true);
    screen.ChooseCategory(1);
    EXPECT_EQ(screen.leaderboard->activeAttribute, "HighestRound");
    EXPECT_EQ(screen.leaderboard->subtitleTMP, "Highest Round:");
    screen.ChooseLength(2);
    EXPECT_EQ(screen.leaderboard->numDisplayed, 100);
    // Choosing a length must leave the category alone, so the attribute picked two steps earlier
    // is checked again.
    EXPECT_EQ(screen.leaderboard->activeAttribute, "HighestRound");
    EXPECT_TRUE(screen.positions->topScoresNumberDisplay[2].shown);
    EXPECT_FALSE(screen.positions->topScoresNumberDisplay[0].shown);
    // Button colours are compared after a tick, which gives the screen a chance to redraw its
    // choices.
    engine->Step();
    EXPECT_EQ(screen.categoryButtons[1].colour, screen.lengthButtons[2].colour);  // both active
    EXPECT_NE(screen.categoryButtons[0].colour, screen.categoryButtons[1].colour);

    using Split = std::pair<std::string, std::string>;
    // A long run of blanks separates the name from the score, and single blanks belong to the
    // name: "Big Zoe" stays whole. A line without such a gap, like an error message from the
    // server, goes entirely into the first part, and a trailing blank is dropped.
    EXPECT_EQ(SplitRankingLine("Big Zoe             12,345"), (Split{"Big Zoe", "12,345"}));
    EXPECT_EQ(SplitRankingLine("3. Ann   0"), (Split{"3. Ann", "0"}));
    EXPECT_EQ(SplitRankingLine("*Failed to "), (Split{"*Failed to", ""}));
    EXPECT_EQ(SplitRankingLine("<h1>500 Internal Server Error</h1>"),
              (Split{"<h1>500 Internal Server Error</h1>", ""}));
}

}  // namespace
}  // namespace quarrow::test
