#pragma once
// The player's last games, kept beside the statistics in the settings store ("recentGames") so
// the statistics screen can chart them: the round reached per game, with its map, difficulty,
// time of day and players. The oldest entry goes once kMaxGames are kept.
#include <string>
#include <vector>

namespace quarrow {

class SettingsStore;

inline constexpr const char* kRecentGamesKey = "recentGames";
inline constexpr std::size_t kMaxGames = 20;

struct PlayedGame {
    std::string map;     // the statistics' map name ("Random", "Ruins", ...)
    int difficulty = 1;  // 0 Easy .. 3 Nightmare
    int time = 0;        // 0 Day, 1 Night
    int round = 1;       // the round reached
    int players = 1;
};

// Oldest first. Entries that do not read as a game are left out (and logged once per call).
std::vector<PlayedGame> RecentGames(const SettingsStore& store);
// Appends a game, dropping the oldest past kMaxGames.
void RecordRecentGame(SettingsStore& store, const PlayedGame& game);

// The stored text and back: "map|difficulty|time|round|players" per game, games joined by ";".
std::string EncodeGames(const std::vector<PlayedGame>& games);
std::vector<PlayedGame> DecodeGames(const std::string& text, int* refused = nullptr);

}  // namespace quarrow
