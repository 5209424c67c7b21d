// InGameCanvas: the game-over sequence, the scoreboard and achievements, the play-again vote and
// the rewarded revive.
#include "audio/AudioManager.h"
#include "hud/GameOverStats.h"
#include "hud/HudHooks.h"
#include "hud/InGameCanvas.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/Lighting.h"
#include "net/NetSession.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"

namespace quarrow {

// Safe to call repeatedly: the flag lets one GameOver routine start, and OnRewardRevive clears it
// so that a later death can run the sequence again.
void InGameCanvas::EndGameAnimations() {
    if (endAnimationsCalled) return;
    endAnimationsCalled = true;
    StartRoutine(GameOver());
}

// The panel and Exit follow the argument directly, but the touch controls come back only if they
// were active when hidden. Each hide should be followed by a show, since a second hide would
// record them as already off.
void InGameCanvas::SetGamePanelShown(bool shown) {
    gamePanel.SetShown(shown);
    exitButtonGO.SetShown(shown);
    GameObject* touch = mobileUI.get();
    if (!touch) return;
    if (!shown) {
        mobileUIWasShown_ = touch->activeSelf();
        touch->SetActive(false);
    } else if (mobileUIWasShown_) {
        touch->SetActive(true);
    }
}

// Runs as a routine whose three waits add up: the scoreboard appears after the grow delay, the
// text duration and the fade-out delay together. A revive can stop it at any of these waits.
Routine InGameCanvas::GameOver() {
    if (roundNumberAnimator) roundNumberAnimator->speed = 1.0f;
    co_await Wait(gameOverTextGrowDelay);
    SetGamePanelShown(false);
    // The sting lands with the text.
    if (AudioManager* audio = engine().FindComponent<AudioManager>()) audio->PlaySound("GameOver");
    // The object is built inactive, so it is switched on before its grow-in clip starts.
    if (GameObject* text = gameOverTextGO.get()) {
        text->SetActive(true);
        if (gameOverTextAnimator) gameOverTextAnimator->Restart("GameOverGrowIn");
    }
    co_await Wait(gameOverTextDuration);
    if (gameOverTextAnimator) gameOverTextAnimator->Restart("GameOverFadeOut");
    co_await Wait(gameOverFadeOutDelay);
    scoreboard.Show();
    PopulateScoreboard();
    RecordStatistics();
    // Counts the finished sequence even for a spectator, for whom RecordStatistics returns early.
    HudHooks::Of(engine()).gameOversRecorded += 1;
    Log::Infof("Game over in round {}: statistics written", roundDisplay);
}

void InGameCanvas::RecordStatistics() {
    // A spectator joined without the lobby's settings: it does not know the map or the
    // difficulty, and it did not play, so it records nothing.
    if (IsSpectator() || !intersceneGlobal) return;
    GameOverRecord game;
    game.round = roundDisplay;
    // The lighting's clock is preferred; the interscene value stands in when there is no manager
    // or no lighting.
    game.time = inGameManager && inGameManager->lighting ? inGameManager->lighting->time
                                                         : intersceneGlobal->time;
    game.difficulty = intersceneGlobal->difficulty;
    game.mapName = currentMapName;
    game.players = inGameManager ? int(inGameManager->players.size()) : 1;
    // Lines reported through the callback become rows on the achievements page and set the switch
    // button bouncing.
    RecordGameOver(engine().settings(), game,
                   [this](const std::string& line) { AddAchievement(line); });
}

// Appends rows without clearing the list, so rows from an earlier game over must be gone before it
// runs again.
void InGameCanvas::PopulateScoreboard() {
    const int r = roundDisplay;
    roundReachedTMP.text = "You reached round <b>" + ui::FormatNumber(std::int64_t(r)) + "</b>";
    int players = 0;
    if (inGameManager) {
        for (const ObjectRef& ref : inGameManager->players) {
            ScoreboardEntry& row = vlgPlayerList.Add(hlgPrefab);
            row.name = "Player Entry";
            // A player without a state still gets a row, left as the template made it, and still
            // counts towards the total.
            if (const PlayerState* s = InGameManager::StateOf(ref.get()))
                row.Fill(s->username(), s->Score(), s->NumKills(), s->Deaths());
        }
        players = int(inGameManager->players.size());
    }
    playAgainRequestsTMP.text.clear();
    // The best is read before this game's statistics raise it.
    const int best = engine().settings().GetInt(currentMapName + "Best");
    const bool revived = inGameManager && inGameManager->respawnedFromAd;
    // The comparison is strict: a lone player with a best of 20 is offered the revive at round 15
    // but not at round 20, and only once per game as long as respawnedFromAd stays set.
    watchAdToReviveTMP.SetShown(players == 1 && !revived && r < best && !IsSpectator());
    // A spectator watches: the players' votes decide.
    playAgainTMP.SetShown(!watchAdToReviveTMP.shown && !IsSpectator());
}

void InGameCanvas::AddAchievement(const std::string& text) {
    ui::Text& line = achievementsVLG.Add(achievementTemplate);
    line.text = text;
    if (scoreboardSwitchAnimator) scoreboardSwitchAnimator->Restart("FadeInToBounce");
}

// scoreboardDisplay is true while the achievements are showing, and the button names the page it
// leads to. From false, the first press hides the statistics, shows the achievements and labels
// the button "Scoreboard".
void InGameCanvas::SwitchScoreboardDisplay() {
    scoreboardDisplay = !scoreboardDisplay;
    scoreboardStatsHolder.SetShown(!scoreboardDisplay);
    achievementsHolder.SetShown(scoreboardDisplay);
    dynamicScoreboardText.label = scoreboardDisplay ? "Scoreboard" : "Achievements";
    // Replaces the bounce that a new achievement started.
    if (scoreboardSwitchAnimator) scoreboardSwitchAnimator->Restart("ExitButtonIdle");
}

// ---------------------------------------------------------------- play again

void InGameCanvas::PlayAgainRequest() {
    // One vote per canvas: the flag blocks repeats, and the shown count moves only when the event
    // arrives in OnEvent.
    if (sentPlayAgainRequest) return;
    sentPlayAgainRequest = true;
    playAgainTMP.interactable = false;
    PlayAgainEvent().Send(engine());
}

// Runs for each vote received. With three players the second vote shows "( 2 / 3 )" and returns;
// the third goes on to the reload. Without a manager one vote is enough.
void InGameCanvas::OnEvent(const PlayAgainEvent&) {
    playAgainRequests += 1;
    const int players = inGameManager ? int(inGameManager->players.size()) : 1;
    playAgainRequestsTMP.text =
        "( " + std::to_string(playAgainRequests) + " / " + std::to_string(players) + " )";
    // Players who left are no longer counted, so the votes may pass the count.
    if (playAgainRequests < players || reloadRequested_) return;
    NetSession* net = engine().Get<NetSession>();
    if (net && !net->IsServer()) return;  // the host reloads the scene on every peer
    // Set before loading, so further votes cannot start a second load. Clients return above and
    // never set it.
    reloadRequested_ = true;
    Log::Info("Every player voted to play again");
    if (net)
        net->LoadScene(engine().activeSceneName());
    else
        engine().ReloadScene();
}

// ---------------------------------------------------------------- rewarded revive

void InGameCanvas::OnRewardRevive() {
    // Comes first so that a GameOver routine still waiting cannot bring the scoreboard back after
    // it is hidden below.
    StopAllRoutines();
    endAnimationsCalled = false;
    SetGamePanelShown(true);
    if (GameObject* text = gameOverTextGO.get()) text->SetActive(false);
    scoreboard.Hide();
    // The revive button is shown only in a one-player game, so the front row is that player's.
    // Left in place, it would be listed again beside the new row at the next game over.
    if (!vlgPlayerList.rows.empty()) vlgPlayerList.rows.erase(vlgPlayerList.rows.begin());
}

}  // namespace quarrow
