#include "progression/PlayerNameRule.h"

#include <fmt/format.h>

#include "leaderboard/FormReader.h"
#include "leaderboard/Limits.h"
#include "netmodel/PlayerName.h"

namespace quarrow {

static_assert(kMaxBoardNameLength == leaderboard::limits::kMaxNameLength,
              "the name field must accept what the leaderboard service keeps");
static_assert(kMaxBoardNameLength <= std::size_t(kMaxPlayerNameLength),
              "every name the field accepts must travel to the peers whole");

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first character of text outside printable ASCII, as typed (a whole UTF-8 sequence).
std::string_view FirstRefused(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c <= 0x7E) continue;
        std::size_t n = 1;
        if (c >= 0xC0)
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
        return text.substr(i, n);
    }
    return {};
}

// Characters the interface's fonts can draw (Latin-1), so the message can quote the one refused.
bool Drawable(std::string_view utf8) {
    if (utf8.size() != 2) return false;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    return lead == 0xC2 || lead == 0xC3;
}

}  // namespace

std::string TrimPlayerName(std::string_view typed) {
    while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
    return std::string(typed);
}

std::optional<std::string> PlayerNameProblem(std::string_view name) {
    // The service's own checks, so a name accepted here is never refused there.
    if (!leaderboard::IsPrintableAscii(name)) {
        const std::string_view bad = FirstRefused(name);
        const std::string rule = "Names use plain letters A-Z, digits, spaces and punctuation only";
        if (Drawable(bad)) return fmt::format("\"{}\" cannot be used. {}", bad, rule);
        return rule;
    }
    if (name.size() > kMaxBoardNameLength)
        return fmt::format("Names are at most {} characters long ({} now)", kMaxBoardNameLength,
                           name.size());
    // Printable ASCII of that length is what the peers send unchanged.
    if (PlayerName(name) != name) return "This name cannot be sent to other players";
    return std::nullopt;
}

}  // namespace quarrow
