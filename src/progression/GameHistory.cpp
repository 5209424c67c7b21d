/*
 * Stores a short list of played games as one text value in the settings and reads it back.
 * RecordRecentGame decodes the stored list, appends, trims and writes the whole text again, so
 * entries that DecodeGames refuses disappear from the store at the next recorded game. Encoding
 * and decoding share UsableName, which keeps the separators out of map names.
 */
#include "progression/GameHistory.h"

#include <charconv>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {
namespace {

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part. The
// views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(by, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool Int(std::string_view text, int lo, int hi, int& out) {
    // The end check refuses trailing characters such as "12x". out may be written even when the
    // range test then fails, so callers discard it on false.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

// A map name is kept as typed in the data; the separators cannot be part of it.
bool UsableName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && name.find_first_of("|;") == std::string::npos;
}

}  // namespace

std::string EncodeGames(const std::vector<PlayedGame>& games) {
    std::string text;
    for (const PlayedGame& g : games) {
        if (!UsableName(g.map)) continue;
        // Tests the text rather than the index, so a skipped first game leaves no leading
        // separator.
        if (!text.empty()) text += ';';
        text += g.map + '|' + std::to_string(g.difficulty) + '|' + std::to_string(g.time) + '|' +
                std::to_string(g.round) + '|' + std::to_string(g.players);
    }
    return text;
}

std::vector<PlayedGame> DecodeGames(const std::string& text, int* refused) {
    std::vector<PlayedGame> games;
    int bad = 0;
    // Split would turn an empty text into one bad entry. This return leaves refused untouched, so
    // the caller has to initialise it.
    if (text.empty()) return games;
    for (std::string_view entry : Split(text, ';')) {
        const std::vector<std::string_view> f = Split(entry, '|');
        PlayedGame g;
        // "Ruins|2|1|14|3" reads as Ruins, Hard, Night, round 14 with 3 players; one bad field
        // refuses the whole entry.
        if (f.size() != 5 || !UsableName(f[0]) || !Int(f[1], 0, 3, g.difficulty) ||
            !Int(f[2], 0, 1, g.time) || !Int(f[3], 1, 1'000'000, g.round) ||
            !Int(f[4], 1, 64, g.players)) {
            ++bad;
            continue;
        }
        g.map = std::string(f[0]);
        games.push_back(std::move(g));
    }
    // The oldest are at the front: of 22 games the first 2 go. Without the size test, a shorter
    // list would make the end iterator step before the beginning.
    if (games.size() > kMaxGames) games.erase(games.begin(), games.end() - kMaxGames);
    if (refused) *refused = bad;
    return games;
}

std::vector<PlayedGame> RecentGames(const SettingsStore& store) {
    int refused = 0;
    std::vector<PlayedGame> games = DecodeGames(store.GetString(kRecentGamesKey), &refused);
    if (refused > 0)
        Log::Warningf("{}: {} stored game(s) unreadable, left out", kRecentGamesKey, refused);
    return games;
}

void RecordRecentGame(SettingsStore& store, const PlayedGame& game) {
    std::vector<PlayedGame> games = RecentGames(store);
    games.push_back(game);
    if (games.size() > kMaxGames) games.erase(games.begin(), games.end() - kMaxGames);
    store.SetString(kRecentGamesKey, EncodeGames(games));
}

}  // namespace quarrow
