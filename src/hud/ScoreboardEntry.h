#pragma once
// One row of the game-over scoreboard: a player's name, score, kills and deaths.
#include <string>

#include "platform/ui/Widgets.h"

namespace quarrow {

struct ScoreboardEntry {
    std::string name = "Player Entry";
    ui::Text player, score, kills, deaths;

    // Lays the four texts out across a row (the row template's look).
    static ScoreboardEntry Template();
    void Fill(const std::string& username, int scoreValue, int numKills, int numDeaths);
};

}  // namespace quarrow
