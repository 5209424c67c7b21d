/*
 * Reads typed values out of a form and remembers the first thing wrong with it. Most getters let
 * Get settle missing and repeated fields, then check the text; on failure they record a reason and
 * return a placeholder, so a handler can read its fields in a row and test the outcome once. Token
 * is the exception: it returns nothing and records no reason.
 */
#include "leaderboard/FormReader.h"

#include <fmt/format.h>

#include <charconv>

#include "leaderboard/Limits.h"

namespace quarrow::leaderboard {

namespace {
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The ptr test refuses trailing text such as "12a". from_chars takes no leading space or plus
    // sign, and reports overflow in ec.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

bool IsLowerHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

// Bytes from 0x80 up fail whether char is signed (below ' ') or unsigned (above '~'). Empty text
// passes, so Name tests for it separately.
bool IsPrintableAscii(std::string_view text) {
    for (char c : text)
        if (c < ' ' || c > '~') return false;
    return true;
}

void FormReader::Fail(std::string reason) {
    // Later failures are dropped, so the order in which a handler reads its fields decides which
    // reason is sent.
    if (error_.empty()) error_ = std::move(reason);
}

const std::string* FormReader::Get(std::string_view name, bool required) {
    const std::string key(name);
    const auto count = fields_.count(key);
    // A repeat is refused even for an optional field, rather than picking one of the values.
    if (count > 1) {
        Fail(fmt::format("field {} is given more than once", name));
        return nullptr;
    }
    if (count == 0) {
        if (required) Fail(fmt::format("missing field {}", name));
        return nullptr;
    }
    // Points into the form, so it is valid only while that entry exists.
    return &fields_.find(key)->second;
}

std::int32_t FormReader::Int(std::string_view name, std::int64_t lo, std::int64_t hi) {
    const std::string* text = Get(name, true);
    if (!text) return std::int32_t(lo);
    const auto v = ParseInteger(*text);
    if (!v || *v < lo || *v > hi) {
        Fail(fmt::format("{} must be a whole number from {} to {}", name, lo, hi));
        return std::int32_t(lo);
    }
    // The cast keeps the value as long as lo and hi themselves fit in 32 bits.
    return std::int32_t(*v);
}

std::optional<std::int32_t> FormReader::OptionalInt(std::string_view name) {
    // Absence is tested first because Int would record it as a failure; a present but malformed or
    // repeated field still fails.
    if (!fields_.contains(std::string(name))) return std::nullopt;
    return Int(name);
}

int FormReader::Id(std::string_view name) {
    return Int(name, 1, INT32_MAX);
}

std::string FormReader::Name(std::string_view name) {
    const std::string* text = Get(name, true);
    if (!text) return {};
    if (text->empty() || text->size() > limits::kMaxNameLength || !IsPrintableAscii(*text)) {
        Fail(fmt::format("{} must be 1 to {} printable ASCII characters", name,
                         limits::kMaxNameLength));
        return {};
    }
    return *text;
}

std::string FormReader::Device(std::string_view name) {
    const std::string* text = Get(name, false);
    if (!text) return {};
    if (text->size() > limits::kMaxDeviceLength || !IsPrintableAscii(*text)) {
        Fail(fmt::format("{} must be at most {} printable ASCII characters", name,
                         limits::kMaxDeviceLength));
        return {};
    }
    return *text;
}

StatIndex FormReader::Stat(std::string_view name) {
    const std::string* text = Get(name, true);
    // 0 is also a real statistic's index, so the result means nothing until the caller has checked
    // for failure.
    if (!text) return 0;
    // The value is never echoed: it is the client's text, and the reason must stay one line.
    if (auto stat = FindStat(*text)) return *stat;
    Fail(fmt::format("{} is not a ranked statistic", name));
    return 0;
}

void FormReader::Expect(std::string_view name, std::string_view text) {
    const std::string* got = Get(name, true);
    if (got && *got != text) Fail(fmt::format("{} must be {}", name, text));
}

std::optional<std::string> FormReader::Token(std::string_view name) {
    const auto range = fields_.equal_range(std::string(name));
    // Missing, repeated and misshapen tokens all look alike to the caller, which answers 403
    // rather than 400.
    if (range.first == range.second || std::next(range.first) != range.second) return std::nullopt;
    const std::string& text = range.first->second;
    if (text.size() != limits::kTokenLength || !IsLowerHex(text)) return std::nullopt;
    return text;
}

}  // namespace quarrow::leaderboard
