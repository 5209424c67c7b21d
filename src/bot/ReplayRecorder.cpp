/*
 * Collects a recording through a tap on the InputState, which hands over each tick's number and
 * events. The constructor fills in version and fingerprint, and Finish must set length and summary
 * before Save writes them.
 */
#include "bot/ReplayRecorder.h"

#include "bot/WorldHash.h"
#include "platform/core/Engine.h"
#include "platform/input/InputState.h"

namespace quarrow {

bool IsCheckpointTick(long long tick) {
    // True at 600, 1200 and so on; tick 0 is left out.
    return tick > 0 && tick % Replay::kCheckpointTicks == 0;
}

ReplayRecorder::ReplayRecorder(Engine& engine, InputState& input, Replay header)
    : engine_(engine), input_(input), replay_(std::move(header)) {
    replay_.ticks.clear();
    replay_.checkpoints.clear();
    replay_.gameVersion = GameVersion();
    replay_.dataFingerprint = DataFingerprint();
    input_.SetTap([this](long long tick, std::span<const InputEvent> events) {
        if (IsCheckpointTick(tick)) replay_.checkpoints.push_back({tick, WorldHash(engine_)});
        if (!events.empty()) replay_.ticks.push_back({tick, {events.begin(), events.end()}});
    });
}

ReplayRecorder::~ReplayRecorder() {
    // The tap captures this, so it must not outlive the recorder; the InputState must still exist
    // here.
    input_.SetTap(nullptr);
}

void ReplayRecorder::Finish(std::string summary) {
    replay_.lengthTicks = engine_.time().frameCount;
    replay_.summary = std::move(summary);
}

bool ReplayRecorder::Save(const std::filesystem::path& file, std::string* error) const {
    return SaveReplay(file, replay_, error);
}

}  // namespace quarrow
