#pragma once
// The secret that proves a client owns its identity. Only its hash is stored, so a copy of the
// database lets nobody upload in a player's name.
#include <string>
#include <string_view>

namespace quarrow::leaderboard {

// 128 bits from the system's secure generator, as 32 lowercase hex digits.
std::string NewToken();
// SHA-256 of the token, as 64 lowercase hex digits.
std::string HashToken(std::string_view token);

}  // namespace quarrow::leaderboard
