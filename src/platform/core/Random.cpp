/*
 * One global state of four words feeds every draw: Seed fills it, Next steps it, and Value and the
 * Range overloads map what Next returns. Draws of different kinds therefore share one sequence,
 * and adding one shifts the results after it.
 */
#include "platform/core/Random.h"

namespace quarrow::Random {
namespace {
// xoshiro256** seeded through splitmix64.
std::uint64_t g_state[4];
bool g_seeded = false;

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Seed(std::uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : g_state) s = SplitMix(seed);
    g_seeded = true;
}

std::uint64_t Next() {
    if (!g_seeded) Seed(0x5175617272ull);
    const std::uint64_t result = Rotl(g_state[1] * 5, 7) * 9;
    const std::uint64_t t = g_state[1] << 17;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = Rotl(g_state[3], 45);
    return result;
}

int Range(int lo, int hi) {
    // Returns before drawing, so an empty range leaves the sequence where it was.
    if (hi <= lo) return lo;
    // Widened first because hi - lo can overflow an int: INT_MIN to INT_MAX spans 4294967295.
    const auto span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
    return int(std::int64_t(lo) + std::int64_t(Next() % span));
}

float Value() {
    constexpr std::uint32_t kMax = (1u << 24) - 1;  // 24 bits: exact in a float, 1.0 reachable
    return float(std::uint32_t(Next() >> 40)) / float(kMax);
}

float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

}  // namespace quarrow::Random
