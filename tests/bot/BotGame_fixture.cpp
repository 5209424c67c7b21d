/*
 * Sets up a seeded game in the real scenes and steps it to its end. Both constructors go through
 * Start and then make their own input source, a bot or a replay, which steers the engine's input;
 * Run steps the engine and closes a recording with the final summary.
 */
#include "BotGame.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataFile.h"
#include "platform/input/InputState.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/Scenes.h"

namespace quarrow::test {

void BotGame::Start(std::uint64_t seed, QuickPlayOptions options) {
    Log::SetPrintEnabled(false);
    // Seeded before the scenes are registered and started, so random draws made while building
    // them repeat too.
    Random::Seed(seed);
    engine.settings().SetString("username", "Bot");
    RegisterScenes(engine);
    EXPECT_TRUE(StartQuickPlay(engine, options));
    InstallInput(engine);
    watch = std::make_unique<GameOverWatch>(engine, 120);
    baseline = StatBaseline::Take(engine);
}

BotGame::BotGame(std::uint64_t seed, QuickPlayOptions options, bool record) {
    Start(seed, options);
    InputState& input = InstallInput(engine);
    bot = std::make_unique<BotPlayer>(engine, BotConfig::Load(DataPath("bot.toml")));
    input.SetSource(bot.get());
    if (!record) return;
    Replay header;
    header.seed = seed;
    header.map = options.map;
    header.difficulty = options.difficulty;
    header.time = options.time;
    header.bot = true;
    header.username = "Bot";
    recorder = std::make_unique<ReplayRecorder>(engine, input, header);
}

BotGame::BotGame(const Replay& r) {
    engine.settings().SetString("username", r.username);
    Start(r.seed, {r.map, r.difficulty, r.time});
    replay = std::make_unique<ReplayPlayer>(engine, r);
    InstallInput(engine).SetSource(replay.get());
}

void BotGame::Run(long long maxTicks) {
    // frameCount is the engine's own running count, so maxTicks is a tick to reach, not a number
    // of further steps.
    while (engine.time().frameCount < maxTicks && !watch->done() &&
           !(replay && replay->finished(engine.time().frameCount)))
        engine.Step();
    if (recorder) recorder->Finish(Summary().Json());
}

}  // namespace quarrow::test
