#pragma once
// One open session as the relay's list shows it. The networking layer owns the record; until its
// relay link is in this tree the same record is declared here.
#include <cstdint>
#include <string>

#if __has_include("net/SessionInfo.h")
#include "net/SessionInfo.h"
#else
namespace quarrow {
struct SessionInfo {
    std::uint32_t id = 0;
    std::string name;
    int players = 0;
    int maxPlayers = 4;
    bool inGame = false;
    bool full = false;
};
}  // namespace quarrow
#endif
