/*
 * Changes score, money and kill count in the networked player state, on the owner only, and books
 * the matching statistics in the settings store. ChangeScore scales the score by the difficulty
 * that GameDifficulty finds, but adds money as given. OnGameOver reads the final totals, so it has
 * to come after the last kill and purchase.
 */
#include "player/PlayerScore.h"

#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerHooks.h"
#include "progression/StatWrites.h"

namespace quarrow {

int PlayerScore::DifficultyScore(int score, Difficulty difficulty) {
    if (DifficultyName(difficulty).empty()) {
        Log::Error("ERROR: unknown difficulty");
        return score;
    }
    // Easy is 0, hence the + 1: 50 points on Hard (2) give 50 * 3 = 150.
    return score * (ToInt(difficulty) + 1);
}

// Prefers the lobby the manager holds, then searches the engine, and falls back to Easy, which
// leaves scores unscaled.
Difficulty PlayerScore::GameDifficulty() {
    InGameManager* manager = manager_.Get(engine());
    IntersceneGlobal* lobby = manager ? manager->intersceneGlobal : nullptr;
    if (!lobby) lobby = IntersceneGlobal::Find(engine());
    return lobby ? lobby->difficulty : Difficulty::Easy;
}

void PlayerScore::ChangeScore(int score, std::string_view weaponName, int money) {
    if (!isOwner()) return;
    PlayerState& s = state();
    s.SetMoney(s.Money() + money);
    s.SetNumKills(s.NumKills() + 1);
    s.SetScore(s.Score() + DifficultyScore(score, GameDifficulty()));
    SettingsStore& stats = engine().settings();
    AddStat(stats, std::string(weaponName) + "Kills", 1);
    AddStat(stats, "totalKills", 1);
    if (playerCharacter) AddStat(stats, playerCharacter->costumeName + "Kills", 1);
}

bool PlayerScore::RemoveMoney(int amount) {
    // Only the owner's money counts: elsewhere the write would be dropped but the statistic kept.
    if (!isOwner()) return false;
    PlayerState& s = state();
    if (s.Money() < amount) return false;
    s.SetMoney(s.Money() - amount);
    AddStat(engine().settings(), "moneySpent", amount);
    return true;
}

void PlayerScore::OnGameOver() {
    if (!isOwner()) return;
    PlayerState& s = state();
    // Money goes in before the statistics are read: 300 score with 120 money is recorded as 420.
    s.SetScore(s.Score() + s.Money());
    s.SetMoney(0);
    SettingsStore& stats = engine().settings();
    if (RaiseStat(stats, "highestScore", s.Score()))
        if (auto& add = PlayerHooks::Of(engine()).addAchievement)
            add("New highscore: " + ui::FormatNumber(std::int64_t(s.Score())));
    RaiseStat(stats, "highestKills", s.NumKills());
    AddStat(stats, "totalScore", s.Score());
}

}  // namespace quarrow
