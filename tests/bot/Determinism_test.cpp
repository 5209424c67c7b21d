// A recorded bot game played back from its file is the same game: the world hashes every 600
// ticks and the final figures match. The bot plays for real meanwhile: it kills zombies.
#include <gtest/gtest.h>

#include <algorithm>

#include "BotGame.h"
#include "platform/input/InputState.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

constexpr long long kTicks = 3000;  // five checkpoints; full games belong to `make balance`

TEST(Determinism, AReplayedBotGameHashesTheSameEvery600TicksAndEndsWithTheSameFigures) {
    test::TempDir dir;
    std::string recordedSummary;
    std::vector<ReplayCheckpoint> recordedHashes;
    {
        test::BotGame game(11, {.map = 0, .difficulty = Difficulty::Normal}, /*record=*/true);
        game.Run(kTicks);
        recordedSummary = game.Summary().Json();
        recordedHashes = game.recorder->replay().checkpoints;
        EXPECT_GT(game.Summary().kills, 0) << recordedSummary;
        std::string why;
        ASSERT_TRUE(game.recorder->Save(dir / "bot.qrp", &why)) << why;
    }
    ASSERT_EQ(recordedHashes.size(), std::size_t(kTicks / Replay::kCheckpointTicks) - 1);

    std::string why;
    const auto replay = LoadReplay(dir / "bot.qrp", &why);
    ASSERT_TRUE(replay) << why;
    test::BotGame playback(*replay);
    playback.Run(kTicks + 1);
    EXPECT_EQ(playback.engine.time().frameCount, replay->lengthTicks);
    EXPECT_EQ(playback.replay->checkpoints(), recordedHashes);
    EXPECT_FALSE(playback.replay->divergedAt());
    EXPECT_EQ(playback.Summary().Json(), recordedSummary);
}

// The check itself must bite: a playback whose input differs from the recording's is caught at
// the first checkpoint after the change.
TEST(Determinism, APlaybackWithAnInputChangedIsCaughtAtTheNextCheckpoint) {
    constexpr long long kShort = 1300;
    Replay recorded;
    {
        test::BotGame game(5, {.map = 0, .difficulty = Difficulty::Easy}, /*record=*/true);
        game.Run(kShort);
        recorded = game.recorder->replay();
    }
    // A person's thumb on the stick for a second, in a game the bot played standing still.
    Replay changed = recorded;
    using K = InputEvent::Kind;
    changed.ticks.push_back({700, {{K::PadAxis, int(GamepadAxis::LeftX), 0, false, 0, {1, 0}}}});
    changed.ticks.push_back({760, {{K::PadAxis, int(GamepadAxis::LeftX), 0, false, 0, {0, 0}}}});
    std::sort(changed.ticks.begin(), changed.ticks.end(),
              [](const ReplayTick& x, const ReplayTick& y) { return x.tick < y.tick; });
    test::BotGame playback(changed);
    playback.Run(kShort + 1);
    ASSERT_TRUE(playback.replay->divergedAt());
    EXPECT_EQ(*playback.replay->divergedAt(), 1200);
}

}  // namespace
}  // namespace quarrow
