/*
 * Turns one finished game into stored totals, records and a recent-games entry. Totals go through
 * AddStat; records go through RaiseStat, whose true result is what lets an achievement line out.
 */
#include "hud/GameOverStats.h"

#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "progression/GameHistory.h"
#include "progression/StatWrites.h"

namespace quarrow {
namespace {
void Add(const AchievementSink& add, const std::string& line) {
    // The sink may be empty: records are still stored, only their lines are lost.
    if (add) add(line);
}

std::string Number(int n) {
    return ui::FormatNumber(std::int64_t(n));
}
}  // namespace

void TryHighscore(SettingsStore& store, const std::string& name, int round,
                  const AchievementSink& add) {
    if (!RaiseStat(store, "highestRound" + name, round)) return;
    if (name == TimeOfDayName(TimeOfDay::Day) || name == TimeOfDayName(TimeOfDay::Night))
        Add(add, "Highest " + name + " round: " + Number(round));
    else
        Add(add, "Highest round on " + name + ": " + Number(round));
}

void RecordGameOver(SettingsStore& store, const GameOverRecord& game, const AchievementSink& add) {
    const int r = game.round;
    // The round reached was not survived: a game over in round 6 adds 5 to the totals, while the
    // records take 6.
    const int survived = r - 1;
    AddStat(store, "roundsSurvived", survived);

    const bool day = game.time == TimeOfDay::Day, night = game.time == TimeOfDay::Night;
    // A time or difficulty without a name is skipped, which keeps suffixless keys from being
    // counted twice.
    for (const std::string_view known : {TimeOfDayName(game.time), DifficultyName(game.difficulty)})
        if (!known.empty()) {
            const std::string name(known);
            AddStat(store, "roundsSurvived" + name, survived);
            TryHighscore(store, name, r, add);
        }

    if (RaiseStat(store, "highestRound", r)) Add(add, "Overall highest round: " + Number(r));
    // Day and night bests are separate: round 6 on "Ruins" at night raises "RuinsBestNight" and
    // leaves "RuinsBest" alone.
    if (day && RaiseStat(store, game.mapName + "Best", r))
        Add(add, "Highest round on " + game.mapName + ": " + Number(r));
    if (night && RaiseStat(store, game.mapName + "BestNight", r))
        Add(add, "Highest round on " + game.mapName + " at night: " + Number(r));

    if (game.players > 1) {
        store.SetInt("playWithFriend", 1);
        AddStat(store, "roundsSurvivedCoop", survived);
        if (RaiseStat(store, "highestRoundCoop", r)) Add(add, "Coop highest round: " + Number(r));
    }
    AddStat(store, "gamesPlayed", 1);
    RecordRecentGame(store,
                     {game.mapName, ToInt(game.difficulty), ToInt(game.time), r, game.players});
}

}  // namespace quarrow
