#pragma once
// A leaderboard filled for benchmarks: count entries with ids 1..count, names "Player<id>",
// statistics spread at random, all sharing one token (kBenchToken) so a load generator can
// upload as any of them.
#include <string>

namespace quarrow::leaderboard::bench {

inline constexpr const char* kBenchToken = "beefbeefbeefbeefbeefbeefbeefbeef";

// Empties the board and fills it; indexes are built after the rows, as a bulk load should.
void FillBoard(const std::string& database, int count);

}  // namespace quarrow::leaderboard::bench
