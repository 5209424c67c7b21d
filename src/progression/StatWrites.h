#pragma once
// The two ways a statistic changes: add n, or raise to x. Counts stop at the largest 32-bit
// value instead of wrapping to negative, so a long career never shows a negative total.
#include <cstdint>
#include <string_view>

namespace quarrow {

class SettingsStore;

// Adds n (which may be negative) to the stored value, saturating at the 32-bit limits.
void AddStat(SettingsStore& store, std::string_view key, std::int64_t n);
// Stores x when it is greater than the stored value; returns whether it did.
bool RaiseStat(SettingsStore& store, std::string_view key, std::int32_t x);

}  // namespace quarrow
