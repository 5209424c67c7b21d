#pragma once
// What the name field accepts: 1 to 24 printable ASCII characters. That is what the leaderboard
// service keeps, and every peer sends such a name as it is (PlayerName leaves it unchanged), so
// the name stored under "username" is the name that is sent, shown and compared everywhere.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarrow {

inline constexpr std::size_t kMaxBoardNameLength = 24;

// What the field keeps of what the player typed: the blanks around it go.
std::string TrimPlayerName(std::string_view typed);

// Why a (trimmed) name cannot be used, as the name field says it under itself; nothing when it
// can. An empty name is no problem here: the menu answers it with its own popup.
std::optional<std::string> PlayerNameProblem(std::string_view name);

// A name the game can use: not empty and without a problem.
inline bool IsValidPlayerName(std::string_view name) {
    return !name.empty() && !PlayerNameProblem(name);
}

}  // namespace quarrow
