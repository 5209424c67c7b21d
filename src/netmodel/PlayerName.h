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

// This peer's player: the stored "username" in that form, or, while none is stored, the name
// this run plays under (SetRunPlayerName). Empty when there is neither.
std::string LocalPlayerName(Engine& engine);

// A name for this run of the program only (quick play's), never written to the settings store:
// a first start still asks for a name, and nothing registers under this one.
void SetRunPlayerName(Engine& engine, std::string_view name);

}  // namespace quarrow
