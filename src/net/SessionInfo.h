#pragma once
// One open session as the relay lists it. Clients receive the whole list again on every change,
// in the relay's order (oldest session first).
#include <cstddef>
#include <cstdint>
#include <string>

namespace quarrow {

// Longest session name the relay lists (printable ASCII; longer names are refused).
constexpr std::size_t kMaxSessionNameLength = 32;

struct SessionInfo {
    std::uint32_t id = 0;  // what JoinSession takes; never 0
    std::string name;      // as its host published it
    int players = 0;       // roster rows taken: the host and the players who joined the lobby
    int maxPlayers = 0;    // roster rows in all (four: the host and three)
    bool inGame = false;   // the host has launched; a joining player becomes a spectator
    bool full = false;     // a join would be refused ("The session is full")

    bool operator==(const SessionInfo&) const = default;
};

}  // namespace quarrow
