#pragma once
// The texts the service sends for clients to show unchanged. Rows line up in a fixed-width font:
// names padded to the longest name allowed, values right-aligned with thousands grouped. The
// ranking carries no positions: the screen draws its own number column beside it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "leaderboard/Storage.h"

namespace quarrow::leaderboard {

// 1234567 -> "1,234,567"; -1234 -> "-1,234".
std::string GroupThousands(std::int64_t value);

// One line per row: "Alice                           12,345". An empty board says so.
std::string RankingText(std::span<const RankedRow> rows);
// "1,234. Alice                   12,345", or a note when the entry is unknown.
std::string OwnLineText(const std::optional<OwnRank>& own);
// The developer test board: "id. name: score" per line, highest score first.
std::string TestBoardText(std::span<const TestScore> rows);

inline constexpr const char* kEmptyBoardText = "No entries yet";
inline constexpr const char* kNotRankedText = "Not ranked yet";

}  // namespace quarrow::leaderboard
