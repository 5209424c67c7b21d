#pragma once
// A replay: everything a single-player game needs to play again exactly - the seed, the lobby's
// settings, the player's settings that steer the game, and every tick's new input events - with
// world hashes every kCheckpointTicks ticks and the game's summary, to tell a faithful playback
// from one that drifted.
//
// The file (little-endian): the magic "QuarrowReplay\n", the format number, then the body, then
// a 64-bit FNV-1a checksum of everything before it. A file of another format, game version or
// game data, and a damaged one, is refused with a message that says which.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "match/Difficulty.h"
#include "match/TimeOfDay.h"
#include "platform/input/InputEvent.h"

namespace quarrow {

struct ReplayTick {
    std::int64_t tick = 0;  // ticks completed when these events applied
    std::vector<InputEvent> events;
    bool operator==(const ReplayTick&) const = default;
};

struct ReplayCheckpoint {
    std::int64_t tick = 0;
    std::uint64_t hash = 0;  // WorldHash at the start of that tick
    bool operator==(const ReplayCheckpoint&) const = default;
};

struct Replay {
    static constexpr std::uint16_t kFormat = 2;
    static constexpr std::int64_t kCheckpointTicks = 600;

    // The recording program (refused by any other).
    std::string gameVersion;
    std::uint64_t dataFingerprint = 0;  // DataFingerprint() of the recording's data/
    // The game.
    std::uint64_t seed = 0;
    int map = 0;
    Difficulty difficulty = Difficulty::Normal;
    TimeOfDay time = TimeOfDay::Day;
    bool bot = false;  // recorded from a bot (shown when played back)
    // The player's settings that the game reads.
    std::string username, controls;
    int costume = 0;
    float cameraZoomSensitivity = 0.0f;
    bool aimWithMouse = false;
    // The recording.
    std::int64_t lengthTicks = 0;   // ticks run
    std::vector<ReplayTick> ticks;  // only ticks with events, in order
    std::vector<ReplayCheckpoint> checkpoints;
    std::string summary;  // the game's summary line at the end ("" when it had none)

    bool operator==(const Replay&) const = default;
};

// The file's bytes, and back. Decode answers nullopt with *error set to what is wrong.
std::string EncodeReplay(const Replay& replay);
std::optional<Replay> DecodeReplay(const std::string& bytes, std::string* error);

// Writes through a temporary file and a rename, so a failed write leaves no half file.
bool SaveReplay(const std::filesystem::path& file, const Replay& replay, std::string* error);
// Whether SaveReplay can write there: opens its temporary file (and removes it again), so a
// recording into a missing or closed folder is refused before the game, not after it.
bool CanSaveReplay(const std::filesystem::path& file, std::string* error);
// The replay in file; nullopt with *error naming the file and the fault. Checks the game
// version and data fingerprint against this program's.
std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string* error);

// The version text of this program (the project version).
std::string GameVersion();
// A hash of every file under data/ (names and contents), so a replay notices changed tuning.
std::uint64_t DataFingerprint();

}  // namespace quarrow
