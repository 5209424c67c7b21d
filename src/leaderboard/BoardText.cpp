/*
 * Turns ranking rows and scores into plain text, keeping the order of the rows it is given. The
 * padded lines rely on fmt widths being minimums: a longer name or value is written whole and its
 * row grows.
 */
#include "leaderboard/BoardText.h"

#include <fmt/format.h>

#include "leaderboard/Limits.h"

namespace quarrow::leaderboard {

namespace {
constexpr int kValueWidth = 13;  // "2,147,483,647"
}

std::string GroupThousands(std::int64_t value) {
    // Adding one before negating keeps even the lowest 64-bit value in range: -1234 becomes 1233,
    // then 1234 as unsigned.
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ull : std::uint64_t(value));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: for 1234567,
        // before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string RankingText(std::span<const RankedRow> rows) {
    if (rows.empty()) return kEmptyBoardText;
    std::string out;
    for (const RankedRow& row : rows) {
        if (!out.empty()) out += '\n';
        out += fmt::format("{:<{}} {:>{}}", row.name, limits::kMaxNameLength,
                           GroupThousands(row.value), kValueWidth);
    }
    return out;
}

std::string OwnLineText(const std::optional<OwnRank>& own) {
    if (!own) return kNotRankedText;
    return fmt::format("{}. {:<{}} {:>{}}", GroupThousands(own->rank), own->name,
                       limits::kMaxNameLength, GroupThousands(own->value), kValueWidth);
}

std::string TestBoardText(std::span<const TestScore> rows) {
    if (rows.empty()) return kEmptyBoardText;
    std::string out;
    for (const TestScore& row : rows) {
        if (!out.empty()) out += '\n';
        out += fmt::format("{}. {}: {}", row.id, row.name, GroupThousands(row.score));
    }
    return out;
}

}  // namespace quarrow::leaderboard
