// libFuzzer target: a replay file. The input is decoded as it stands, and once more with its
// checksum made right, so that mutations reach the body behind it. A decoded replay keeps the
// decoder's promises (ticks in order and inside the recording, known event kinds, values in
// their ranges) and encodes to a file that decodes to the same replay; a refused one says why.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "bot/ReplayFile.h"
#include "scenes/QuickPlay.h"

namespace {

using quarrow::InputEvent;
using quarrow::Replay;

constexpr std::string_view kMagic = "QuarrowReplay\n";
constexpr std::size_t kChecksumSize = 8;

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string WithChecksum(std::string bytes) {
    const std::size_t body = bytes.size() - kChecksumSize;
    const std::uint64_t sum = Fnv1a(std::string_view(bytes).substr(0, body));
    for (std::size_t i = 0; i < kChecksumSize; ++i) bytes[body + i] = char(sum >> (8 * i));
    return bytes;
}

void CheckEvent(const InputEvent& e) {
    FUZZ_CHECK(e.kind < InputEvent::Kind::Count);
    FUZZ_CHECK(e.code >= -1 && e.code <= (1 << 16));
    FUZZ_CHECK(e.pad >= -(1 << 30) && e.pad <= (1 << 30));
    FUZZ_CHECK(std::isfinite(e.v.x) && std::isfinite(e.v.y));
}

void CheckReplay(const Replay& r) {
    FUZZ_CHECK(r.gameVersion.size() <= 256);
    FUZZ_CHECK(r.map >= 0 && r.map <= quarrow::kFixedMaps);
    FUZZ_CHECK(quarrow::DifficultyFromInt(quarrow::ToInt(r.difficulty)).has_value());
    FUZZ_CHECK(quarrow::TimeOfDayFromInt(quarrow::ToInt(r.time)).has_value());
    FUZZ_CHECK(r.costume >= 0 && r.costume <= (1 << 16));
    FUZZ_CHECK(std::isfinite(r.cameraZoomSensitivity));
    FUZZ_CHECK(r.lengthTicks >= 0);
    for (const auto& c : r.checkpoints) FUZZ_CHECK(c.tick >= 0);
    std::int64_t last = -1;
    for (const auto& t : r.ticks) {
        FUZZ_CHECK(t.tick > last && t.tick < r.lengthTicks);
        last = t.tick;
        for (const InputEvent& e : t.events) CheckEvent(e);
    }
    const std::string again = quarrow::EncodeReplay(r);
    std::string why;
    const auto decoded = quarrow::DecodeReplay(again, &why);
    FUZZ_CHECK(decoded.has_value());
    FUZZ_CHECK(*decoded == r);
    FUZZ_CHECK(quarrow::EncodeReplay(*decoded) == again);
}

void Decode(const std::string& bytes) {
    std::string why;
    const auto replay = quarrow::DecodeReplay(bytes, &why);
    if (replay)
        CheckReplay(*replay);
    else
        FUZZ_CHECK(!why.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Decode(bytes);
    if (bytes.size() >= kMagic.size() + 2 + kChecksumSize) Decode(WithChecksum(bytes));
    return 0;
}
