/*
 * Gathers the figures of one game and prints them as a JSON line. StatBaseline::Take must run
 * before the game, because Summarise subtracts it from the stored running totals. The other
 * figures are read live from whichever components exist, and a missing one leaves its GameSummary
 * default in place.
 */
#include "bot/GameSummary.h"

#include <fmt/format.h>

#include "enemies/EnemySpawning.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/LevelTemplates.h"

namespace quarrow {
namespace {

std::string MapName(const Engine& engine, int map) {
    // Map numbers count from 1, with 0 for random: 3 reads maps[2]. A number past the list, or no
    // LevelAssets, falls back to "Map 3".
    if (map == 0) return "Random";
    const LevelAssets* assets = engine.Get<LevelAssets>();
    if (assets && map - 1 < int(assets->maps.size()))
        return assets->maps[std::size_t(map - 1)].name;
    return fmt::format("Map {}", map);
}

// JSON string contents: map names are plain text, but a data file could hold a quote.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        // JSON forbids raw control characters inside a string, so they are dropped. The cast keeps
        // UTF-8 bytes from 0x80 up, which a signed char would make negative.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

StatBaseline StatBaseline::Take(Engine& engine) {
    const SettingsStore& s = engine.settings();
    return {s.GetInt("totalDeaths"), s.GetInt("moneySpent")};
}

std::string_view DifficultyOrUnknown(Difficulty difficulty) {
    const std::string_view name = DifficultyName(difficulty);
    return name.empty() ? "Unknown" : name;
}

GameSummary Summarise(Engine& engine, const StatBaseline& baseline, std::int64_t gameOverTick) {
    GameSummary g;
    InGameManager* manager = engine.FindComponent<InGameManager>();
    if (const IntersceneGlobal* lobby = IntersceneGlobal::Find(engine)) {
        g.map = lobby->map;
        g.difficulty = lobby->difficulty;
        g.players = lobby->numPlayers;
    } else if (manager) {  // a spectator: the players it saw
        g.players = int(manager->players.size());
    }
    g.mapName = MapName(engine, g.map);
    if (EnemySpawning* waves = engine.FindComponent<EnemySpawning>()) g.round = waves->currentRound;
    if (manager)
        if (PlayerState* s = InGameManager::StateOf(manager->localPlayer.get())) {
            g.score = s->Score();
            g.kills = s->NumKills();
        }
    const SettingsStore& store = engine.settings();
    // The store holds totals across games: 12 deaths now against a baseline of 11 gives 1.
    g.deaths = store.GetInt("totalDeaths") - baseline.deaths;
    g.moneySpent = store.GetInt("moneySpent") - baseline.moneySpent;
    g.gameOver = gameOverTick >= 0;
    g.ticks = g.gameOver ? gameOverTick : engine.time().frameCount;
    return g;
}

std::string GameSummary::Json() const {
    // Doubled braces print one brace in fmt, so the final three close a placeholder and then print
    // the object's end.
    return fmt::format(
        R"({{"map":{},"mapName":"{}","difficulty":"{}","players":{},"round":{},"score":{},)"
        R"("kills":{},"deaths":{},"moneySpent":{},"ticks":{},"gameOver":{}}})",
        map, Escaped(mapName), DifficultyOrUnknown(difficulty), players, round, score, kills, deaths,
        moneySpent, ticks, gameOver ? "true" : "false");
}

}  // namespace quarrow
