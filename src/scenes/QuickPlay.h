#pragma once
// Quick play: a single-player game started directly, with the lobby's settings made up from
// the command line (`quarrow --quickplay [--map N] [--difficulty 0-3] [--night]`).
#include "match/Difficulty.h"
#include "match/TimeOfDay.h"

namespace quarrow {

class Engine;

// The highest map number: 0 is the random map, 1 to 12 the fixed maps.
inline constexpr int kFixedMaps = 12;

struct QuickPlayOptions {
    int map = 0;  // 0 the random map, 1-12 the fixed maps
    Difficulty difficulty = Difficulty::Normal;
    TimeOfDay time = TimeOfDay::Day;
};

// Starts the single-player session and loads the game scene; false (with a message) when the
// options are out of range or the session cannot start.
bool StartQuickPlay(Engine& engine, const QuickPlayOptions& options);

}  // namespace quarrow
