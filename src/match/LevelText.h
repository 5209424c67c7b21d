#pragma once
// The text form in which a level travels between peers: one string per row, one character per
// cell, the character's code being the cell code (code 0 is U+0000; these are not digits).
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "match/LevelComponents.h"

namespace quarrow {

// The shared state carries at most this many rows, as ASCII text: codes must stay below 128.
constexpr int kMaxLevelRows = 100;
constexpr int kMaxLevelCode = 127;

// Rows 0 to rows - 1, each of cols characters. rows and cols must not exceed the grid's size.
std::vector<std::string> MakeSyncableLevel(const LevelGrid& grid, int rows, int cols);
std::vector<std::string> MakeSyncableLevel(const Grid<int>& grid, int rows, int cols);

// A rows x cols grid from text rows, or nothing when a row is missing or shorter than cols (each
// failure logs why). Characters beyond cols are ignored.
std::optional<LevelGrid> getSyncableLevel(std::span<const std::string> rowsText, int rows,
                                          int cols);

}  // namespace quarrow
