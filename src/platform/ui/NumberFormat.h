#pragma once
// Numbers shown to players: "#,##0", thousands grouped with commas, no decimals.
#include <cstdint>
#include <string>

namespace quarrow::ui {

// 1234567 -> "1,234,567"; -1234 -> "-1,234".
std::string FormatNumber(std::int64_t value);
// Rounded half away from zero first (2.5 -> "3", -2.5 -> "-3"); a value that rounds to 0 is "0".
// Not-a-number shows as "0"; infinities are clamped to the int64 range.
std::string FormatNumber(double value);

}  // namespace quarrow::ui
