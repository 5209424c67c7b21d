/*
 * Turns a disconnect reason into the line a player reads: four exact wordings and an empty reason
 * share one sentence; others pass unchanged.
 */
#include "session/SessionNotice.h"

#include <array>

namespace quarrow {

std::string HostLeftText(const std::string& reason) {
    static const std::array<const char*, 4> kHostWent = {
        "The host left the game", "The host left the session", "The host ended the session",
        "Lost the connection to the host"};
    for (const char* r : kHostWent)
        if (reason == r) return "The host left the game";
    return reason.empty() ? "The host left the game" : reason;
}

}  // namespace quarrow
