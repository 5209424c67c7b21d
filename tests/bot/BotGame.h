#pragma once
// A whole single-player game in the real scene, as the headless program runs it: seeded, quick
// play, the bot (or a replay) at the controls, optionally recorded.
#include <memory>
#include <optional>

#include "bot/BotPlayer.h"
#include "bot/GameOverWatch.h"
#include "bot/GameSummary.h"
#include "bot/ReplayPlayer.h"
#include "bot/ReplayRecorder.h"
#include "platform/core/Engine.h"
#include "scenes/QuickPlay.h"

namespace quarrow::test {

struct BotGame {
    // A bot game, recorded when record is set.
    BotGame(std::uint64_t seed, QuickPlayOptions options, bool record);
    // The playback of a recording.
    explicit BotGame(const Replay& replay);

    // Steps to the game over (and its wait) or maxTicks, whichever comes first.
    void Run(long long maxTicks);
    GameSummary Summary() { return Summarise(engine, baseline, watch->gameOverTick()); }

    Engine engine;
    std::unique_ptr<BotPlayer> bot;
    std::unique_ptr<ReplayPlayer> replay;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<GameOverWatch> watch;
    StatBaseline baseline;

private:
    void Start(std::uint64_t seed, QuickPlayOptions options);
};

}  // namespace quarrow::test
