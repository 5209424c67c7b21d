#pragma once
// Plays a Replay's input back as the local player's input source, and checks the world against
// the recording's hashes as it goes: the first checkpoint that differs is logged once and kept.
#include <cstdint>
#include <optional>
#include <vector>

#include "bot/ReplayFile.h"
#include "platform/input/InputSource.h"

namespace quarrow {

class Engine;

class ReplayPlayer : public InputSource {
public:
    ReplayPlayer(Engine& engine, Replay replay);

    void Feed(InputState& input, long long tick) override;

    const Replay& replay() const { return replay_; }
    // The world hashes of this playback, at the same ticks as the recording's.
    const std::vector<ReplayCheckpoint>& checkpoints() const { return seen_; }
    // The first checkpoint tick whose hash differs from the recording's.
    std::optional<std::int64_t> divergedAt() const { return divergedAt_; }
    bool finished(long long tick) const { return tick >= replay_.lengthTicks; }

private:
    void Check(long long tick);

    Engine& engine_;
    Replay replay_;
    std::size_t next_ = 0;       // the first recorded tick not yet played
    std::size_t nextCheck_ = 0;  // the first recorded checkpoint not yet compared
    std::vector<ReplayCheckpoint> seen_;
    std::optional<std::int64_t> divergedAt_;
};

}  // namespace quarrow
