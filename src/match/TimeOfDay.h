#pragma once
// Day or night, chosen in the lobby, and their names. The lobby's replicated state, the
// SetLightingLate event, the settings store ("lastTime") and replay files keep the number
// (Day 0, Night 1): convert at those edges with TimeOfDayFromInt and ToInt.
#include <optional>
#include <string_view>

namespace quarrow {

enum class TimeOfDay { Day, Night };

// "Day", "Night" (players read them; statistics keys are made of them); empty for any other value.
constexpr std::string_view TimeOfDayName(TimeOfDay t) {
    return t == TimeOfDay::Day ? "Day" : t == TimeOfDay::Night ? "Night" : std::string_view();
}

constexpr int ToInt(TimeOfDay t) {
    return int(t);
}

// The time of day with that number; none but for 0 and 1.
constexpr std::optional<TimeOfDay> TimeOfDayFromInt(int value) {
    if (TimeOfDayName(TimeOfDay(value)).empty()) return std::nullopt;
    return TimeOfDay(value);
}

}  // namespace quarrow
