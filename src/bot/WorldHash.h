#pragma once
// A hash of the game world's state, to tell whether two runs of the same game are still the same
// game: every tagged object's name, tag, active flag and exact transform, in creation order, and
// each player's replicated health, money, score, kills and weapons. Untagged objects (effects,
// interface, the window's own helpers) are left out, so a game watched in a window hashes as it
// does headless.
#include <cstdint>

namespace quarrow {

class Engine;

std::uint64_t WorldHash(const Engine& engine);

}  // namespace quarrow
