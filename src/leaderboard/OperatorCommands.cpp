/*
 * Sets the ban first, then reads the entry for its name; if it vanished in between, the command
 * still succeeds and shows "?".
 */
#include "leaderboard/OperatorCommands.h"

#include <fmt/format.h>

namespace quarrow::leaderboard {

CommandResult SetBan(Storage& storage, int id, bool banned) {
    if (!storage.SetBanned(id, banned)) return {1, fmt::format("no entry with ID {}", id)};
    const auto entry = storage.Snapshot(id);
    return {0, fmt::format("{} ID {} ({})", banned ? "banned" : "unbanned", id,
                           entry ? entry->name : std::string("?"))};
}

}  // namespace quarrow::leaderboard
