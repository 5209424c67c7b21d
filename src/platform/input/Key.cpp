/*
 * Translates keys to names and back through tables expanded from QUARROW_KEYS, so a new entry
 * there reaches every lookup.
 */
#include "platform/input/Key.h"

#include <algorithm>
#include <array>

namespace quarrow {
namespace {

// The empty name in slot 0 belongs to Key::None, which keeps each index equal to its enum value.
constexpr std::array<std::string_view, kKeyCount> kNames = {"",
#define QUARROW_KEY_NAME(id, name) name,
                                                            QUARROW_KEYS(QUARROW_KEY_NAME)
#undef QUARROW_KEY_NAME
};

constexpr std::array<Key, kKeyCount - 1> kAll = {
#define QUARROW_KEY_VALUE(id, name) Key::id,
    QUARROW_KEYS(QUARROW_KEY_VALUE)
#undef QUARROW_KEY_VALUE
};

}  // namespace

std::string_view KeyName(Key key) {
    const auto i = std::size_t(key);
    // A value outside the table gets an empty name.
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const auto it = std::find(kNames.begin() + 1, kNames.end(), name);
    if (it == kNames.end()) return std::nullopt;
    return Key(it - kNames.begin());
}

std::span<const Key> AllKeys() {
    return kAll;
}

}  // namespace quarrow
