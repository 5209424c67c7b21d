#pragma once
// Player names in the one form every peer holds. A name is sent in events and states, compared
// with the names that arrive, and used as a key (the lobby's costume table, item names); each of
// those takes it through PlayerName first, so what is compared is what was sent.
#include <string>
#include <string_view>

#include "net/BitStream.h"

namespace quarrow {

class Engine;

// Short enough that an item named after its player ("Sentry Gun " + name) travels whole.
constexpr int kMaxPlayerNameLength = kMaxTextLength - 11;

// The name as the wire carries it: each non-ASCII character becomes '?', and the result is cut
// to kMaxPlayerNameLength characters.
std::string PlayerName(std::string_view name);

// This peer's player: the stored "username" in that form.
std::string LocalPlayerName(Engine& engine);

}  // namespace quarrow
