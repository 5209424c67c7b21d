#include "platform/ui/NumberFormat.h"

#include <cmath>
#include <limits>

namespace quarrow::ui {

std::string FormatNumber(std::int64_t value) {
    // Work on the magnitude as unsigned: -INT64_MIN does not fit in int64.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "0";
    const double rounded = std::round(value);       // half away from zero
    constexpr double kMax = 9.2233720368547748e18;  // below INT64_MAX, exactly representable
    if (rounded >= kMax) return FormatNumber(std::numeric_limits<std::int64_t>::max());
    if (rounded <= -kMax) return FormatNumber(std::numeric_limits<std::int64_t>::min());
    return FormatNumber(std::int64_t(rounded));
}

}  // namespace quarrow::ui
