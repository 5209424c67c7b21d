#pragma once
// Records the local player's game into a Replay: every tick's new input events (taken from the
// InputState as they apply, whoever pushed them: the devices or a bot) and a world hash every
// Replay::kCheckpointTicks ticks. Install it before the first tick; Finish and Save at the end.
#include <filesystem>
#include <string>

#include "bot/ReplayFile.h"

namespace quarrow {

class Engine;
class InputState;

class ReplayRecorder {
public:
    // header: the game's seed, lobby and player settings (the recording itself is filled here).
    ReplayRecorder(Engine& engine, InputState& input, Replay header);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The recording ends now; summary: the game's summary line ("" for none).
    void Finish(std::string summary);
    bool Save(const std::filesystem::path& file, std::string* error) const;
    const Replay& replay() const { return replay_; }

private:
    Engine& engine_;
    InputState& input_;
    Replay replay_;
};

// The world hash at the start of tick when it is a checkpoint tick (every kCheckpointTicks,
// from kCheckpointTicks on), else false.
bool IsCheckpointTick(long long tick);

}  // namespace quarrow
