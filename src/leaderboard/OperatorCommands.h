#pragma once
// What an operator runs against the database directly (no HTTP: nobody else can reach it).
#include <string>

#include "leaderboard/Storage.h"

namespace quarrow::leaderboard {

struct CommandResult {
    int exitCode = 0;
    std::string message;
};

// Bans or unbans an identity: its client's next ban check answers "1" (or "0" again).
CommandResult SetBan(Storage& storage, int id, bool banned);

}  // namespace quarrow::leaderboard
