/*
 * Changes stored statistics by reading the current value and writing the result back through the
 * settings store.
 */
#include "progression/StatWrites.h"

#include <algorithm>
#include <limits>

#include "platform/settings/SettingsStore.h"

namespace quarrow {

void AddStat(SettingsStore& store, std::string_view key, std::int64_t n) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // The sum is formed in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647.
    const std::int64_t sum = std::clamp(std::int64_t(store.GetInt(key)) + n, lo, hi);
    store.SetInt(key, std::int32_t(sum));
}

bool RaiseStat(SettingsStore& store, std::string_view key, std::int32_t x) {
    // An equal value counts as no raise and writes nothing.
    if (x <= store.GetInt(key)) return false;
    store.SetInt(key, x);
    return true;
}

}  // namespace quarrow
