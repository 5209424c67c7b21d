#pragma once
// The one global random generator. Its own algorithm and mappings (not <random>'s distributions,
// which differ between standard libraries) so a seed gives the same game everywhere.
#include <cstdint>

namespace quarrow::Random {

void Seed(std::uint64_t seed);
// An integer in [lo, hi): hi is excluded; lo when hi <= lo.
int Range(int lo, int hi);
// A float in [lo, hi], both ends included.
float Range(float lo, float hi);
// A float in [0, 1], both ends included.
float Value();
// Raw 64 bits, for hashing and ids.
std::uint64_t Next();

}  // namespace quarrow::Random
