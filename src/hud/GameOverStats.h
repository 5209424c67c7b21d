#pragma once
// The statistics the game-over screen writes, in the order players' records expect them: the
// rounds survived (overall, by time of day, by difficulty), the highest rounds with the
// achievement line of each new record, the co-op counts and the games played. Each peer writes
// its own settings store.
#include <functional>
#include <string>

#include "match/Difficulty.h"
#include "match/TimeOfDay.h"

namespace quarrow {

class SettingsStore;

struct GameOverRecord {
    int round = 1;                    // the round reached (R); R - 1 rounds were survived
    TimeOfDay time = TimeOfDay::Day;  // another value: no time-of-day keys
    Difficulty difficulty = Difficulty::Normal;  // another value: no difficulty keys
    std::string mapName;  // key prefix of the per-map bests ("Ruins", "Random")
    int players = 1;      // players in the match
};

using AchievementSink = std::function<void(const std::string& line)>;

// Writes every statistic of one game over, adding an achievement line for each new record.
void RecordGameOver(SettingsStore& store, const GameOverRecord& game, const AchievementSink& add);

// "highestRound" + name raised to round; "Highest Day round: 6" for the times of day,
// "Highest round on Hard: 6" for the difficulties.
void TryHighscore(SettingsStore& store, const std::string& name, int round,
                  const AchievementSink& add);

}  // namespace quarrow
