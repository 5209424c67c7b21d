#pragma once
// The heads-up display of the game scene, on every peer: the round number, the local player's
// money, weapon, ammunition and weapon level, the store line; the round banner between rounds
// (whose middle paces the random map's change, decided by wave spawning); floating messages raised
// by any peer; the game-over sequence (text, scoreboard, achievements, the end-of-game statistics);
// the play-again vote; and, in single player, the rewarded-advert revive offer.
//
// Hidden until play begins (the match manager shows its object). The canvas sets the hooks the
// rest of the game calls (MatchHooks, EnemyHooks::nextRoundAnimations, PlayerHooks, ItemHooks,
// HudHooks::canvasRewardRevive) on creation and clears them when it goes.
//
// Index: InGameCanvas.cpp (hooks, display, round banner, messages) | InGameCanvasGameOver.cpp
// (game over, scoreboard, play again, revive) | InGameCanvasLayout.cpp (widgets, drawing)
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "hud/HudData.h"
#include "hud/HurtFeedback.h"
#include "hud/ScoreboardEntry.h"
#include "netmodel/GlobalEventListener.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class Animator;
class EnemySpawning;
class InGameManager;
class IntersceneGlobal;
class PlayerScore;
class PlayerState;
class Shooting;

class InGameCanvas : public GlobalEventListener, public ui::Drawable {
public:
    // Scene data (the scene assembly and data/hud.toml).
    ComponentRef<InGameManager> inGameManager;
    ui::VerticalGradient whiteGradientPlaceholder, redGradient;
    float gameOverTextGrowDelay = 1.2f;  // seconds
    float gameOverTextDuration = 2.4f;
    float gameOverFadeOutDelay = 0.7f;
    Animator* roundNumberAnimator = nullptr;
    Animator* gameOverTextAnimator = nullptr;
    Animator* scoreboardSwitchAnimator = nullptr;  // plays on dynamicScoreboardText
    ObjectRef gameOverTextGO;                      // carries GameOverText
    ObjectRef fadeToBlackGO;                       // carries FadeToBlack
    ObjectRef mobileUI;                            // the touch controls, when the scene has them
    std::vector<ui::Widget*> spectatorItemsToDeactivate;
    std::string tileObstructedText;
    std::string pickUpHintText;  // "{key}" stands for the buy key

    // The widgets (view models), laid out on creation.
    ui::Text roundNumberTMP;
    ui::Widget gamePanel;    // the in-play display: money, weapon and level, store line
    ui::Image statsBacking;  // a soft shade behind the round, money and weapon
    ui::Text moneyTMP, ammoDisplayTMP, weaponLevelDisplayTMP;
    ui::Text healthTMP;           // the local player's health, beside the money
    HurtFeedback hurt;            // the red edge when hurt and while health is low
    ui::Text weaponStoresTMP;     // the store line's look; its text is ItemHooks::storeLine
    ui::Text storeHintTMP;        // beside it: the key or button that buys
    ui::Text purchaseRefusedTMP;  // why the last purchase was refused, for a moment
    ui::Text spectatingTMP;
    ui::Button exitButtonGO;     // in play: opens the pause menu (its Back to Menu leaves)
    ui::Text powerUpInfoPrefab;  // the floating message's look
    ui::Text tileObstructedTemplate;
    ui::Panel scoreboard;
    ui::Text scoreboardTitle, roundReachedTMP;
    ui::Widget scoreboardStatsHolder, achievementsHolder;
    ScoreboardEntry scoreboardHeader, hlgPrefab;
    ui::List<ScoreboardEntry> vlgPlayerList;
    ui::Text achievementTemplate;
    ui::List<ui::Text> achievementsVLG;
    ui::Button dynamicScoreboardText;  // the scoreboard / achievements switch
    ui::Button playAgainTMP, watchAdToReviveTMP, menuButton;
    ui::Text playAgainRequestsTMP;

    // Found on start and at run time.
    ComponentRef<IntersceneGlobal> intersceneGlobal;  // null for a spectator
    ComponentRef<EnemySpawning> enemySpawning;
    std::string currentMapName;        // the map's name, as the lobby shows it
    ObjectRef randomLevelPlaceholder;  // active only on the random map

    // Set when the local player is ready (PlayerHooks::wireLocalPlayer).
    ObjectRef localPlayer;
    ComponentRef<PlayerScore> playerScore;
    ComponentRef<Shooting> shootingScript;
    std::vector<glm::vec4> weaponLevelColors;  // entry k - 1 for weapon level k, as drawn

    // Running state, per match (the canvas is rebuilt with the scene).
    int roundDisplay = 1;  // the round shown
    int playAgainRequests = 0;
    bool sentPlayAgainRequest = false;
    bool endAnimationsCalled = false;
    bool scoreboardDisplay = false;     // true: the achievements are shown
    std::vector<ObjectRef> sentryGuns;  // the host's sentry guns

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 10; }

    // Applies the data file's texts, colours and timings to the widgets.
    void Configure(const HudData& data);
    void WireLocalPlayer(GameObject& player);

    // Round banner.
    void NextRoundAnimations(int i);
    void ChangeRound();
    void FinishedGeneratingMap();
    void BeginSpawningNextRound();
    bool roundNumberIsRed() const { return roundNumberRed_; }

    // Game over.
    void EndGameAnimations();
    void PopulateScoreboard();
    void AddAchievement(const std::string& text);
    void SwitchScoreboardDisplay();
    void PlayAgainRequest();
    void OnRewardRevive();
    std::vector<ScoreboardEntry>& scoreboardEntries() { return vlgPlayerList.rows; }

    // Floating messages.
    void ShowFloatingText(const ui::Text& look, const std::string& message);
    void ShowTileObstructed();
    // The line low in the middle: the store's offer, or how to pick up an own barricade.
    std::string StoreLineText() const;
    // What buys at a store on the device in use: the touch Buy button, the buy key, and the
    // gamepad's buy button when a pad is connected.
    static std::string StoreHintText(const HudData& data, std::string_view key, bool gamepad,
                                     bool touch);
    void ShowPurchaseRefused(const std::string& reason);
    // A crosshair in place of the pointer: while the player aims with the mouse and is in play
    // (over a button the pointer stays a pointer).
    bool AimCursorWanted() const;

    void AddSentryGun(GameObject& sentry);
    void RemoveSentryGun(GameObject& sentry);

    void OnEvent(const SpawnPowerUpTextEvent& e) override;
    void OnEvent(const PlayAgainEvent& e) override;

    bool IsSpectator() const;
    // The scene's wave spawning now (also kept in enemySpawning), or null.
    EnemySpawning* Spawning();

private:
    void SetHooks();
    void ClearHooks();
    void LayOut();
    void UpdatePlayerDisplay();
    void SetRoundGradient(bool red);
    // The banner's round change as shown: the number, its colour, the sentry guns' slowing.
    void ShowRoundChange();
    bool IsHost() const;
    Routine GameOver();
    void RecordStatistics();
    void SetGamePanelShown(bool shown);
    void DrawGamePanel(ui::Painter& p);
    void DrawCorner(ui::Painter& p);
    void DrawHurtEdge(ui::Painter& p) const;
    void UpdateHealth(PlayerState& state);
    void DrawScoreboard(ui::Painter& p);
    void DrawScoreboardPanel(ui::Painter& p);

    const HudData* data_ = nullptr;
    ui::List<ScoreboardEntry> scoreboardHeaderList_;  // the column titles, one row
    ui::RectLayout switchHome_;                       // the switch's place before its clip
    ui::RectLayout exitHome_;                         // Exit's place in a wide window
    float switchFontSize_ = 32.0f;
    bool roundNumberRed_ = false;
    bool bannerChangedRound_ = true;  // the current banner has passed its ChangeRoundNumber
    bool reloadRequested_ = false;
    bool warnedLevelColour_ = false;
    bool mobileUIWasShown_ = false;
    double refusedUntil_ = -1.0;  // engine time
};

}  // namespace quarrow
