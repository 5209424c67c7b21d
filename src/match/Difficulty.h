#pragma once
// The game's difficulty, chosen in the lobby, and its names. The lobby's replicated state, the
// settings store ("lastDifficulty") and replay files keep the number (Easy 0 .. Nightmare 3):
// peers and stored files rely on it, so convert at those edges with DifficultyFromInt and ToInt.
#include <array>
#include <optional>
#include <string_view>

namespace quarrow {

enum class Difficulty { Easy, Normal, Hard, Nightmare };

inline constexpr std::array<Difficulty, 4> kDifficulties = {
    Difficulty::Easy, Difficulty::Normal, Difficulty::Hard, Difficulty::Nightmare};

// "Easy", "Normal", "Hard", "Nightmare" (players read them; statistics keys are made of them);
// empty for a value outside the four.
constexpr std::string_view DifficultyName(Difficulty d) {
    constexpr std::string_view kNames[] = {"Easy", "Normal", "Hard", "Nightmare"};
    const int i = int(d);
    return i >= 0 && i < int(std::size(kNames)) ? kNames[i] : std::string_view();
}

constexpr int ToInt(Difficulty d) {
    return int(d);
}

// The difficulty with that number; none outside 0 to 3.
constexpr std::optional<Difficulty> DifficultyFromInt(int value) {
    if (DifficultyName(Difficulty(value)).empty()) return std::nullopt;
    return Difficulty(value);
}

}  // namespace quarrow
