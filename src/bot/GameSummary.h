#pragma once
// The end-of-game figures of the local player's game, as one JSON line for scripts:
//   {"map":0,"mapName":"Random","difficulty":"Normal","players":1,"round":7,"score":4210,
//    "kills":180,"deaths":1,"moneySpent":1350,"ticks":41230,"gameOver":true}
// "players" is how many players the game started with (the lobby's roster).
// Kills and score come from the player's replicated state; deaths and money spent are what the
// game added to the statistics since the baseline was taken (at the start of the run).
#include <cstdint>
#include <string>

#include "match/Difficulty.h"

namespace quarrow {

class Engine;

struct StatBaseline {
    std::int32_t deaths = 0, moneySpent = 0;
    static StatBaseline Take(Engine& engine);
};

struct GameSummary {
    int map = 0;
    std::string mapName;
    Difficulty difficulty = Difficulty::Normal;
    int players = 1;
    int round = 0;
    int score = 0, kills = 0, deaths = 0, moneySpent = 0;
    std::int64_t ticks = 0;  // the game's length: to its game over, or to the end of the run
    bool gameOver = false;

    std::string Json() const;
};

// The figures now. gameOverTick: the tick the game ended at (< 0: it has not ended).
GameSummary Summarise(Engine& engine, const StatBaseline& baseline, std::int64_t gameOverTick);

// The difficulty's name, "Unknown" for a value outside the four.
std::string_view DifficultyOrUnknown(Difficulty difficulty);

}  // namespace quarrow
