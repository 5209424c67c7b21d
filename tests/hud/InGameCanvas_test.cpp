// The heads-up display in a real single-player game scene: what it shows in play, the
// game-over sequence with its scoreboard, statistics and revive offer, floating messages, and a
// spectator's display.
#include <gtest/gtest.h>

#include <algorithm>

#include "HudGame.h"
#include "hud/PowerUpInfo.h"
#include "items/ItemHooks.h"
#include "items/Shooting.h"
#include "match/IntersceneGlobal.h"
#include "net/NetSession.h"
#include "netmodel/GameNetModel.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"
#include "player/ControlsUser.h"
#include "player/PlayerHooks.h"
#include "player/PlayerSliders.h"

namespace quarrow::test {
namespace {

using InGameCanvasTest = HudGame;

bool Has(const std::vector<ui::Text>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const ui::Text& t) { return t.text == text; });
}

// Loads the scene itself instead of calling Start, which would step past the moment when the
// canvas exists but is still inactive.
TEST_F(InGameCanvasTest, HiddenUntilPlayBeginsThenShowsRoundMoneyWeaponAndLevel) {
    RegisterScenes(engine);
    ASSERT_TRUE(StartQuickPlay(engine, {.map = 1}));
    engine.Step(2);
    ASSERT_NE(Canvas(), nullptr);
    EXPECT_FALSE(Canvas()->gameObject().activeSelf());
    StepUntil([&] { return Manager().beganGame; }, 400);
    engine.Step(3);
    InGameCanvas& c = *Canvas();
    EXPECT_TRUE(c.gameObject().activeSelf());
    EXPECT_EQ(c.currentMapName, "Ruins");

    Player().SetMoney(12345);
    engine.Step();
    EXPECT_EQ(c.roundNumberTMP.text, "Round: 1");
    EXPECT_EQ(c.moneyTMP.text, "$12,345");
    EXPECT_EQ(c.healthTMP.text, "Health: 100");
    Player().SetPlayerHealth(37.4f);
    engine.Step();
    EXPECT_EQ(c.healthTMP.text, "Health: 38");  // never shows 0 while alive
    EXPECT_GT(c.hurt.alpha(), 0.0f);            // the hit, and the low health, redden the edge
    Shooting& s = *c.shootingScript;
    EXPECT_EQ(c.ammoDisplayTMP.text, "Pistol: " + std::to_string(s.ActiveSlot().WeaponAmmo()));
    EXPECT_EQ(c.weaponLevelDisplayTMP.text, "Lv: 1");
    // The canvas has one colour for each of the player's own level colours. Levels count from 1
    // and the list from 0, so level 1 takes entry 0 and level 3 below takes entry 2.
    const auto& colours = c.localPlayer->GetComponent<PlayerSliders>()->textColor;
    EXPECT_EQ(c.weaponLevelColors.size(), colours.size());
    EXPECT_EQ(c.weaponLevelDisplayTMP.colour, c.weaponLevelColors.at(0));

    s.Slot(0).SetWeaponLevel(3);
    engine.Step();
    EXPECT_EQ(c.weaponLevelDisplayTMP.text, "Lv: 3");
    EXPECT_EQ(c.weaponLevelDisplayTMP.colour, c.weaponLevelColors.at(2));

    struct Case {
        const char* weapon;
        std::string ammo, level;
    };
    // Reads the count from the weapon's own slot, so the LMG case expects whatever the game gave
    // it rather than a number fixed here.
    const auto ammo = [&](const char* w) { return s.Slot(s.WeaponIndex(w)).WeaponAmmo(); };
    // Four digits make the thousands separator show, as in 1,200.
    s.Slot(s.WeaponIndex("SMG")).SetWeaponAmmo(1200);
    for (const Case& k : {Case{"Knife", "Knife", ""},  // no ammunition, not upgradable
                          Case{"LMG", "LMG: " + std::to_string(ammo("LMG")), ""},
                          Case{"SMG", "SMG: 1,200", "Lv: 1"}}) {
        // Both labels follow the active slot, so one tick after the switch they must describe the
        // new weapon. The Knife's empty level also shows that the Pistol's "Lv: 3" was cleared.
        s.state().SetActiveWeapon(s.WeaponIndex(k.weapon));
        engine.Step();
        EXPECT_EQ(c.ammoDisplayTMP.text, k.ammo) << k.weapon;
        EXPECT_EQ(c.weaponLevelDisplayTMP.text, k.level) << k.weapon;
    }
}

// A static function builds the hint from the key's name and two flags, so no scene is needed.
// Touch wins over a gamepad: with both flags set, the last case expects "Tap Buy" and names no
// key.
TEST(StoreHint, NamesWhatBuysOnTheDeviceInUse) {
    const HudData data;  // "[{key}] Buy", "[{key}] or (X) Buy", "Tap Buy"
    struct Case {
        const char* key;
        bool gamepad, touch;
        const char* hint;
    };
    for (const Case& c :
         {Case{"C", false, false, "[C] Buy"}, Case{"Return", false, false, "[Return] Buy"},
          Case{"C", true, false, "[C] or (X) Buy"}, Case{"C", true, true, "Tap Buy"}})
        EXPECT_EQ(InGameCanvas::StoreHintText(data, c.key, c.gamepad, c.touch), c.hint);
}

// Follows one game over in the order the player sees it: the death with the panel still up, the
// game-over text, then the scoreboard together with the statistics. The checks between the steps
// hold that order.
TEST_F(InGameCanvasTest, GameOverInRoundOneShowsTheScoreboardAndRecordsTheGame) {
    Start({.map = 1});
    InGameCanvas& c = *Canvas();
    Player().SetIsDead(true);
    engine.Step(5);
    EXPECT_TRUE(c.endAnimationsCalled);
    EXPECT_TRUE(c.gamePanel.shown);  // the last death plays before the text
    // Seconds steps one tick more than the delay's whole ticks, which puts these checks past the
    // moment the text replaces the panel.
    Seconds(c.gameOverTextGrowDelay);
    EXPECT_FALSE(c.gamePanel.shown);
    EXPECT_FALSE(c.exitButtonGO.shown);
    EXPECT_TRUE(c.gameOverTextGO->activeSelf());
    EXPECT_FALSE(c.scoreboard.shown);
    EXPECT_EQ(GameOvers(), 0);

    ASSERT_TRUE(StepUntil([&] { return GameOvers() == 1; }, 600));
    EXPECT_TRUE(c.scoreboard.shown);
    EXPECT_FALSE(c.gameOverTextGO->activeSelf());  // faded out and turned itself off
    ASSERT_EQ(c.scoreboardEntries().size(), 1u);
    const ScoreboardEntry& row = c.scoreboardEntries()[0];
    EXPECT_EQ(row.name, "Player Entry");
    EXPECT_EQ(row.player.text, Player().username());
    EXPECT_EQ(row.score.text, std::to_string(Player().Score()));

    SettingsStore& st = engine.settings();
    // Dying in round 1 survives no round but still reaches the first, hence 0 survived and a
    // highest round of 1.
    EXPECT_EQ(st.GetInt("gamesPlayed"), 1);
    EXPECT_EQ(st.GetInt("roundsSurvived"), 0);
    EXPECT_EQ(st.GetInt("highestRound"), 1);
    EXPECT_EQ(st.GetInt("RuinsBest"), 1);
    EXPECT_TRUE(Has(c.achievementsVLG.rows, "Highest round on Ruins: 1"));
    EXPECT_TRUE(Has(c.achievementsVLG.rows, "Overall highest round: 1"));
    EXPECT_FALSE(c.watchAdToReviveTMP.shown);  // no best to beat
    EXPECT_TRUE(c.playAgainTMP.shown);

    Seconds(10.0f);
    EXPECT_EQ(GameOvers(), 1);  // once per game over
    EXPECT_EQ(st.GetInt("gamesPlayed"), 1);
}

TEST_F(InGameCanvasTest, TheReviveOfferStandsBelowTheMapsBestUntilUsed) {
    Start({.map = 1});
    InGameCanvas& c = *Canvas();
    engine.settings().SetInt("RuinsBest", 10);
    int advertsShown = 0;
    // Takes the advert's place and only counts the calls; the test gives the reward by hand below.
    HudHooks::Of(engine).showRewardAd = [&] { ++advertsShown; };

    // Written straight into the display, which saves playing six rounds; the game-over sequence
    // takes the round from here. 7 is below the best of 10, so the offer is made.
    c.roundDisplay = 7;
    EndTheGame();
    EXPECT_TRUE(c.watchAdToReviveTMP.shown);
    EXPECT_FALSE(c.playAgainTMP.shown);
    EXPECT_TRUE(c.watchAdToReviveTMP.Click());
    EXPECT_EQ(advertsShown, 1);

    // The advert was watched: the match manager revives, then the display takes back its
    // game over.
    Manager().OnRewardRevive();
    HudHooks::Of(engine).canvasRewardRevive();
    EXPECT_FALSE(c.endAnimationsCalled);
    EXPECT_FALSE(c.scoreboard.shown);
    EXPECT_TRUE(c.gamePanel.shown);
    EXPECT_TRUE(c.exitButtonGO.shown);
    EXPECT_TRUE(c.scoreboardEntries().empty());
    const std::size_t lines = c.achievementsVLG.size();
    EXPECT_GT(lines, 0u);  // the achievements stay

    engine.Step(5);
    c.roundDisplay = 12;
    EndTheGame();  // a second game over runs the whole sequence again
    EXPECT_EQ(GameOvers(), 2);
    EXPECT_EQ(engine.settings().GetInt("gamesPlayed"), 2);
    EXPECT_EQ(c.scoreboardEntries().size(), 1u);
    EXPECT_FALSE(c.watchAdToReviveTMP.shown);  // revived once already
    EXPECT_TRUE(c.playAgainTMP.shown);
    EXPECT_TRUE(Has(c.achievementsVLG.rows, "Highest round on Ruins: 12"));
}

TEST_F(InGameCanvasTest, TheReviveOfferIsHiddenAtOrAboveTheBest) {
    Start({.map = 1});
    engine.settings().SetInt("RuinsBest", 10);
    Canvas()->roundDisplay = 12;
    EndTheGame();
    EXPECT_FALSE(Canvas()->watchAdToReviveTMP.shown);
    EXPECT_TRUE(Canvas()->playAgainTMP.shown);
}

// The button's label names the view it leads to, not the one on show, so it reads "Achievements"
// while the scores are up. Each switch must change both holders and the label together.
TEST_F(InGameCanvasTest, TheSwitchFlipsBetweenScoresAndAchievements) {
    Start({.map = 1});
    InGameCanvas& c = *Canvas();
    EndTheGame();
    EXPECT_TRUE(c.scoreboardStatsHolder.shown);
    EXPECT_FALSE(c.achievementsHolder.shown);
    EXPECT_EQ(c.dynamicScoreboardText.label, "Achievements");
    EXPECT_TRUE(c.dynamicScoreboardText.Click());
    EXPECT_FALSE(c.scoreboardStatsHolder.shown);
    EXPECT_TRUE(c.achievementsHolder.shown);
    EXPECT_EQ(c.dynamicScoreboardText.label, "Scoreboard");
    EXPECT_EQ(c.scoreboardSwitchAnimator->current(), "ExitButtonIdle");
    c.SwitchScoreboardDisplay();
    EXPECT_TRUE(c.scoreboardStatsHolder.shown);

    // The scores are on show again here, so the new line itself is out of sight and the button's
    // animation is what tells the player of it.
    PlayerHooks::Of(engine).addAchievement("Found Ninja");
    EXPECT_EQ(c.achievementsVLG.rows.back().text, "Found Ninja");
    EXPECT_EQ(c.scoreboardSwitchAnimator->current(), "FadeInToBounce");
}

// The line is worked out on each call from the touching flag and the store's offer, so no tick is
// needed between setting them and reading it. With both set, the offer wins.
TEST_F(InGameCanvasTest, TheStoreLineGivesWayToThePickUpHintAtAnOwnBarricade) {
    Start({.map = 1});
    InGameCanvas& c = *Canvas();
    Shooting& s = *c.shootingScript;
    EXPECT_EQ(c.StoreLineText(), "");
    s.touchingBarricade = true;
    EXPECT_EQ(c.StoreLineText(), "Press " + s.controls.Key("buyP1") + " to pick up your barricade");
    StoreLine& store = ItemHooks::Of(engine).storeLine;
    store = {"Press E to buy SMG: $500", true};  // a store's offer comes first
    EXPECT_EQ(c.StoreLineText(), store.text);
}

TEST_F(InGameCanvasTest, TheCrosshairStandsInForThePointerOnlyWhileTheMouseAimsInPlay) {
    engine.settings().SetInt("aimWithMouse", 1);
    Start({.map = 1});
    InGameCanvas& c = *Canvas();
    EXPECT_FALSE(c.AimCursorWanted()) << "no window has said where the pointer is yet";
    // The input first learns of a pointer space here; until then no crosshair is wanted, even with
    // mouse aiming on.
    InstallInput(engine).PushPointerSpace({1280, 720});
    engine.Step();
    EXPECT_TRUE(c.AimCursorWanted());
    engine.settings().SetInt("aimWithMouse", 0);
    UpdateAllControls(engine);  // as the settings screen does
    EXPECT_FALSE(c.AimCursorWanted());
    // Mouse aiming is on again before the game ends, so the crosshair's absence at the end comes
    // from the game over and not from the setting.
    engine.settings().SetInt("aimWithMouse", 1);
    UpdateAllControls(engine);
    EndTheGame();
    EXPECT_FALSE(c.AimCursorWanted()) << "dead, and the game is over";
}

TEST_F(InGameCanvasTest, FloatingMessagesStackFloatAndGo) {
    Start({.map = 1});
    InGameCanvas& c = *Canvas();
    for (const char* m : {"Ann's SMG is now level 2", "Bob joined as a spectator"}) {
        SpawnPowerUpTextEvent e;
        e.message = m;
        e.Send(engine);
    }
    // The two events get ticks to arrive, while the obstructed-tile message comes from a direct
    // call and is there without another tick. This fixes the order in which the three are counted.
    engine.Step(2);
    ItemHooks::Of(engine).showTileObstructed();
    std::vector<PowerUpInfo*> shown = engine.FindComponents<PowerUpInfo>();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->text.text, "Ann's SMG is now level 2");
    EXPECT_EQ(shown[1]->text.text, "Bob joined as a spectator");
    EXPECT_EQ(shown[2]->text.text, c.tileObstructedText);
    // The count covers the messages already up when this one appears, and each of them adds one
    // yOffset: 0, 1 and 2 offsets for the three. The third is measured from its own template's
    // position.
    EXPECT_EQ(shown[1]->numExistingPopups, 1);
    EXPECT_FLOAT_EQ(shown[1]->desiredPos.y - shown[0]->desiredPos.y, shown[0]->yOffset);
    EXPECT_FLOAT_EQ(shown[2]->desiredPos.y - c.tileObstructedTemplate.rect.position.y,
                    2.0f * shown[2]->yOffset);
    EXPECT_EQ(shown[0]->gameObject().parent(), &c.gameObject());

    Seconds(3.0f);
    // Passing true finds inactive objects too, so an empty result means the messages are gone and
    // not merely hidden.
    EXPECT_TRUE(engine.FindComponents<PowerUpInfo>(true).empty());
}

// Start cannot be used here, because it insists on at least one player in the match.
TEST_F(InGameCanvasTest, ASpectatorSeesTheRoundAndThatItIsSpectatingOnly) {
    RegisterScenes(engine);
    NetSession& net = InstallNetSession(engine);
    ASSERT_TRUE(net.StartSinglePlayer());
    net.LoadScene("GameScene");  // with no lobby settings: a spectator
    ASSERT_TRUE(StepUntil([&] { return Canvas() && Canvas()->enemySpawning; }, 600));
    engine.Step(2);
    InGameCanvas& c = *Canvas();
    EXPECT_TRUE(Manager().isSpectator);
    EXPECT_EQ(c.roundNumberTMP.text, "Round: 1");
    EXPECT_TRUE(c.spectatingTMP.shown);
    EXPECT_EQ(c.spectatingTMP.text, "Spectating");
    EXPECT_FALSE(c.gamePanel.shown);
    EXPECT_FALSE(c.exitButtonGO.shown);
    EXPECT_TRUE(c.moneyTMP.text.empty());
}

}  // namespace
}  // namespace quarrow::test
