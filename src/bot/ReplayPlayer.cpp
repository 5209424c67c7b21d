/*
 * Pushes each recorded tick's events into the InputState when Feed is called for that tick, and
 * compares world hashes on checkpoint ticks. Two indices, next_ and nextCheck_, only move forward,
 * so Feed must be called with rising ticks.
 */
#include "bot/ReplayPlayer.h"

#include "bot/ReplayRecorder.h"
#include "bot/WorldHash.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"

namespace quarrow {

ReplayPlayer::ReplayPlayer(Engine& engine, Replay replay)
    : engine_(engine), replay_(std::move(replay)) {}

void ReplayPlayer::Feed(InputState& input, long long tick) {
    // Hashed before this tick's events are pushed, to match the start-of-tick state a checkpoint
    // stands for.
    if (IsCheckpointTick(tick)) Check(tick);
    const auto& ticks = replay_.ticks;
    while (next_ < ticks.size() && ticks[next_].tick < tick) ++next_;  // a tick we never saw
    if (next_ < ticks.size() && ticks[next_].tick == tick) {
        for (const InputEvent& e : ticks[next_].events) input.Push(e);
        ++next_;
    }
}

void ReplayPlayer::Check(long long tick) {
    const std::uint64_t hash = WorldHash(engine_);
    seen_.push_back({tick, hash});
    const auto& recorded = replay_.checkpoints;
    while (nextCheck_ < recorded.size() && recorded[nextCheck_].tick < tick) ++nextCheck_;
    // A checkpoint the recording lacks is kept in seen_ but not compared.
    if (nextCheck_ >= recorded.size() || recorded[nextCheck_].tick != tick) return;
    if (recorded[nextCheck_].hash != hash && !divergedAt_) {
        divergedAt_ = tick;
        Log::Warningf("Replay: the game differs from the recording at tick {}", tick);
    }
    ++nextCheck_;
}

}  // namespace quarrow
