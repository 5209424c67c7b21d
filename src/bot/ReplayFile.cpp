/*
 * Turns a Replay into bytes and back, and keeps it on disk. EncodeReplay and DecodeReplay walk the
 * same fields in the same order with no field tags between them, so a change to one needs its twin
 * in the other. Reader keeps its first fault and answers zeros or empty text from then on, which
 * lets decoding run straight through and check once at the end. SaveReplay and LoadReplay add the
 * file handling, and LoadReplay also refuses a recording whose game version or data fingerprint
 * differs from this program's.
 */
#include "bot/ReplayFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/data/DataFile.h"
#include "scenes/QuickPlay.h"

namespace quarrow {
namespace {

constexpr std::string_view kMagic = "QuarrowReplay\n";
constexpr std::size_t kChecksumSize = 8;

// Passing an earlier result as h continues that hash, so Fnv1a(b, Fnv1a(a)) equals the hash of a
// and b joined. DataFingerprint chains its files this way.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Decides whether an event carries two floats in the file. WriteEvent and ReadEvent both ask it,
// so adding a kind here changes the layout and makes older files with that kind read wrongly.
bool UsesVector(InputEvent::Kind k) {
    using K = InputEvent::Kind;
    return k == K::MouseMove || k == K::Wheel || k == K::FingerDown || k == K::FingerMove ||
           k == K::FingerUp || k == K::PadAxis || k == K::PointerSpace;
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(char(v)); }
    // Lowest byte first whatever the machine's own order: 0x0102 in two bytes becomes 02 01.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) U8(std::uint8_t(v >> (8 * i)));
    }
    // Seven bits to a byte, lowest group first, with the high bit set while more follow: 300
    // becomes AC 02, and anything below 128 takes one byte.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(std::uint8_t(v | 0x80));
            v >>= 7;
        }
        U8(std::uint8_t(v));
    }
    // Zigzag: 0, -1, 1, -2 become 0, 1, 2, 3, so small negative numbers stay short instead of
    // filling ten bytes.
    void Signed(std::int64_t v) { Var((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    void F32(float f) { Fixed(std::bit_cast<std::uint32_t>(f), 4); }
    void Text(std::string_view s) {
        Var(s.size());
        out_.append(s);
    }
    void Raw(std::string_view s) { out_.append(s); }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

void WriteEvent(Writer& w, const InputEvent& e) {
    w.U8(std::uint8_t(e.kind));
    w.Signed(e.code);
    w.Signed(e.pad);
    w.U8(e.down ? 1 : 0);
    w.Signed(e.id);
    if (UsesVector(e.kind)) {
        w.F32(e.v.x);
        w.F32(e.v.y);
    }
}

// ---------------------------------------------------------------- reading

// Reads the body; the first fault stops it and is kept.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t left() const { return in_.size() - at_; }
    // Later faults are usually consequences of the first, so only the first message is kept.
    void Fail(std::string why) {
        if (ok()) error_ = std::move(why);
    }

    std::uint8_t U8() {
        if (!Need(1)) return 0;
        return std::uint8_t(in_[at_++]);
    }
    std::uint64_t Fixed(int bytes) {
        if (!Need(std::size_t(bytes))) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint64_t(std::uint8_t(in_[at_++])) << (8 * i);
        return v;
    }
    std::uint64_t Var() {
        std::uint64_t v = 0;
        // Shifts 0, 7 ... 63 allow ten bytes, the most Writer::Var produces; a tenth byte that
        // still asks for more is a fault.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = U8();
            // U8 answers 0 at the end of the input, which would otherwise pass for a final byte.
            if (!ok()) return 0;
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number runs past 64 bits");
        return 0;
    }
    std::int64_t Signed() {
        const std::uint64_t v = Var();
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
        return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
    }
    // A signed number that must fit [lo, hi].
    int Int(std::int64_t lo, std::int64_t hi, const char* what) {
        const std::int64_t v = Signed();
        if (ok() && (v < lo || v > hi)) Fail(fmt::format("{} {} is out of range", what, v));
        return ok() ? int(v) : 0;
    }
    float F32() { return std::bit_cast<float>(std::uint32_t(Fixed(4))); }
    // A tick number: it must fit the signed 64 bits the game counts ticks in.
    std::int64_t Tick(const char* what) {
        const std::uint64_t v = Var();
        if (ok() && v > std::uint64_t(INT64_MAX))
            Fail(fmt::format("{} lies past tick {}", what, INT64_MAX));
        return ok() ? std::int64_t(v) : 0;
    }
    // NaN or infinity would reach the camera and the physics when the replay plays.
    float Finite(const char* what) {
        const float f = F32();
        if (ok() && !std::isfinite(f)) Fail(fmt::format("{} is not a finite number", what));
        return ok() ? f : 0.0f;
    }
    std::string Text(std::size_t limit, const char* what) {
        const std::uint64_t n = Var();
        // Compared as 64 bits before the cast to size_t, and before any memory is taken for the
        // string.
        if (ok() && n > limit) Fail(fmt::format("the {} is {} bytes long", what, n));
        if (!ok() || !Need(std::size_t(n))) return {};
        std::string s(in_.substr(at_, std::size_t(n)));
        at_ += std::size_t(n);
        return s;
    }

private:
    bool Need(std::size_t n) {
        // Compares with what is left instead of adding n to at_, a sum that a huge n could
        // overflow. Since at_ moves only after this check, left() cannot wrap below zero.
        if (ok() && left() < n) Fail("it ends early");
        return ok();
    }
    std::string_view in_;
    std::size_t at_ = 0;
    std::string error_;
};

constexpr std::size_t kMaxText = 64 * 1024;
// The format before mouse aim was recorded: read as a game played without it.
constexpr std::uint16_t kFormatWithoutMouseAim = 1;
// Kind, code, pad, down and id take at least one byte each; the vector is extra.
constexpr std::size_t kMinEventBytes = 5;

InputEvent ReadEvent(Reader& r) {
    InputEvent e;
    const std::uint8_t kind = r.U8();
    // A failed event is still returned, but the fault ends the caller's loops and DecodeReplay
    // then discards the whole result.
    if (r.ok() && kind >= std::uint8_t(InputEvent::Kind::Count))
        r.Fail(fmt::format("an input event has the unknown kind {}", kind));
    e.kind = InputEvent::Kind(kind);
    e.code = r.Int(-1, 1 << 16, "an event code");
    e.pad = r.Int(-(1 << 30), 1 << 30, "a gamepad id");
    e.down = r.U8() != 0;
    e.id = r.Signed();
    if (UsesVector(e.kind)) {
        e.v.x = r.Finite("an event's position");
        e.v.y = r.Finite("an event's position");
    }
    return e;
}

// Each tick is stored as its distance from the one before, starting from -1, so the list comes out
// strictly ascending, as ReplayPlayer's forward-only search needs. lengthTicks must already be
// read, as it bounds the ticks.
void ReadTicks(Reader& r, Replay& out) {
    const std::uint64_t n = r.Var();
    // Every entry takes at least one byte, so a count above the bytes left cannot be true.
    if (r.ok() && n > r.left()) r.Fail(fmt::format("it claims {} ticks of input", n));
    std::int64_t tick = -1;
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
        ReplayTick t;
        const std::uint64_t step = r.Var();
        // Ticks left after this one (tick + 1 ... lengthTicks - 1); checked before the sum, which
        // a huge step would overflow.
        const std::uint64_t room = std::uint64_t(out.lengthTicks) - std::uint64_t(tick);
        // With lengthTicks 100 and tick 97, room is 3: steps 1 and 2 reach 98 and 99, and 3 is
        // refused. At the start room is 101, so the first step may be up to 100. A step of 0 would
        // repeat a tick.
        if (r.ok() && (step == 0 || step >= room))
            r.Fail(
                fmt::format("input {} ticks after tick {} lies outside the recording", step, tick));
        if (!r.ok()) break;
        t.tick = tick + std::int64_t(step);
        const std::uint64_t count = r.Var();
        // Dividing avoids the overflow that count * kMinEventBytes could have: 23 bytes left admit
        // at most 4 events.
        if (r.ok() && count > r.left() / kMinEventBytes)
            r.Fail(fmt::format("tick {} claims {} events", t.tick, count));
        for (std::uint64_t k = 0; k < count && r.ok(); ++k) t.events.push_back(ReadEvent(r));
        tick = t.tick;
        out.ticks.push_back(std::move(t));
    }
}

void ReadCheckpoints(Reader& r, Replay& out) {
    const std::uint64_t n = r.Var();
    if (r.ok() && n > r.left()) r.Fail(fmt::format("it claims {} checkpoints", n));
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
        ReplayCheckpoint c;
        // Checkpoint ticks are stored as absolute numbers, unlike the distances used for input
        // ticks.
        c.tick = r.Tick("a checkpoint");
        c.hash = r.Fixed(8);
        out.checkpoints.push_back(c);
    }
}

Difficulty ReadDifficulty(Reader& r) {
    const int v = r.Int(ToInt(Difficulty::Easy), ToInt(Difficulty::Nightmare), "the difficulty");
    // After a fault Int answers 0; whatever difficulty results is dropped with the rest of the
    // replay.
    return DifficultyFromInt(v).value_or(Difficulty::Normal);
}

TimeOfDay ReadTimeOfDay(Reader& r) {
    const int v = r.U8();
    const auto t = TimeOfDayFromInt(v);
    if (r.ok() && !t) r.Fail(fmt::format("the time of day {} is out of range", v));
    return t.value_or(TimeOfDay::Day);
}

}  // namespace

// Writes the current format only. A changed field list needs a new kFormat, and a branch in
// DecodeReplay if older files are still to load.
std::string EncodeReplay(const Replay& replay) {
    Writer w;
    w.Raw(kMagic);
    w.Fixed(Replay::kFormat, 2);
    w.Text(replay.gameVersion);
    w.Fixed(replay.dataFingerprint, 8);
    w.Fixed(replay.seed, 8);
    w.Signed(replay.map);
    w.Signed(ToInt(replay.difficulty));
    w.U8(std::uint8_t(ToInt(replay.time)));
    w.U8(replay.bot ? 1 : 0);
    w.Text(replay.username);
    w.Text(replay.controls);
    w.Signed(replay.costume);
    w.F32(replay.cameraZoomSensitivity);
    w.U8(replay.aimWithMouse ? 1 : 0);
    w.Var(std::uint64_t(replay.lengthTicks));
    w.Var(replay.ticks.size());
    // Starting at -1 keeps each distance at 1 or more even when the first input is at tick 0:
    // ticks 0, 3, 4 are written as 1, 3, 1. The ticks must be ascending, or the unsigned distance
    // wraps.
    std::int64_t tick = -1;
    for (const ReplayTick& t : replay.ticks) {
        w.Var(std::uint64_t(t.tick - tick));
        tick = t.tick;
        w.Var(t.events.size());
        for (const InputEvent& e : t.events) WriteEvent(w, e);
    }
    w.Var(replay.checkpoints.size());
    for (const ReplayCheckpoint& c : replay.checkpoints) {
        w.Var(std::uint64_t(c.tick));
        w.Fixed(c.hash, 8);
    }
    w.Text(replay.summary);
    // The hash is computed before Fixed appends, so it covers the magic, the format and the body
    // but not itself.
    w.Fixed(Fnv1a(w.bytes()), 8);
    // bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.bytes());
}

std::optional<Replay> DecodeReplay(const std::string& bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Replay> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() < kMagic.size() || bytes.compare(0, kMagic.size(), kMagic) != 0)
        return fail("it is not a Quarrow replay");
    Reader head(std::string_view(bytes).substr(kMagic.size()));
    // The format is judged before the checksum, so a file from another format is reported as that
    // and not as damage.
    const auto format = std::uint16_t(head.Fixed(2));
    if (!head.ok()) return fail("it is damaged: " + head.error());
    if (format != Replay::kFormat && format != kFormatWithoutMouseAim)
        return fail(fmt::format("it is a replay of format {}; this Quarrow plays format {}", format,
                                Replay::kFormat));
    // Guards the subtraction below: 14 bytes of magic, 2 of format and 8 of checksum make 24 the
    // shortest length that gets past here.
    if (bytes.size() < kMagic.size() + 2 + kChecksumSize)
        return fail("it is damaged: it ends early");
    const std::string_view body(bytes.data(), bytes.size() - kChecksumSize);
    Reader sum(std::string_view(bytes).substr(body.size()));
    if (sum.Fixed(8) != Fnv1a(body)) return fail("it is damaged: its checksum does not match");

    // The checksum ran over the whole front part, while the fields start after the magic and the
    // format.
    Reader r(body.substr(kMagic.size() + 2));
    Replay out;
    out.gameVersion = r.Text(256, "version text");
    out.dataFingerprint = r.Fixed(8);
    out.seed = r.Fixed(8);
    out.map = r.Int(0, kFixedMaps, "the map");
    out.difficulty = ReadDifficulty(r);
    out.time = ReadTimeOfDay(r);
    out.bot = r.U8() != 0;
    out.username = r.Text(kMaxText, "username");
    out.controls = r.Text(kMaxText, "bindings text");
    out.costume = r.Int(0, 1 << 16, "the costume");
    out.cameraZoomSensitivity = r.Finite("the camera zoom sensitivity");
    // The older format has no byte here; reading one would shift every field after it.
    // aimWithMouse then keeps its default, false.
    if (format != kFormatWithoutMouseAim) out.aimWithMouse = r.U8() != 0;
    out.lengthTicks = r.Tick("the recording's length");
    ReadTicks(r, out);
    ReadCheckpoints(r, out);
    out.summary = r.Text(kMaxText, "summary");
    // Leftover bytes mean the fields did not line up with the layout, even though the checksum
    // matched.
    if (r.ok() && r.left() != 0) r.Fail(fmt::format("{} bytes follow its end", r.left()));
    if (!r.ok()) return fail("it is damaged: " + r.error());
    return out;
}

bool SaveReplay(const std::filesystem::path& file, const Replay& replay, std::string* error) {
    const std::string bytes = EncodeReplay(replay);
    std::filesystem::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A stream that failed to open also fails its write, so this one test covers both cases.
        if (!out) {
            if (error) *error = fmt::format("cannot write the replay {}", temp.string());
            return false;
        }
    }
    std::error_code ec;
    // The inner block has closed the stream by now. The temporary name sits beside the target, in
    // the same folder, so the rename need not cross file systems.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        if (error)
            *error = fmt::format("cannot write the replay {}: {}", file.string(), ec.message());
        // Comes after the message is built, because remove overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool CanSaveReplay(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // The .part file beside a folder could be opened without trouble, and only the rename at the
    // end of the game would fail.
    if (std::filesystem::is_directory(file, ec)) {
        if (error)
            *error = fmt::format("cannot write the replay {}: it is a folder", file.string());
        return false;
    }
    std::filesystem::path temp = file;
    temp += ".part";
    const bool existed = std::filesystem::exists(temp, ec);
    // Append mode leaves the contents of a .part file that is already there untouched, and existed
    // keeps it from being removed below.
    if (!std::ofstream(temp, std::ios::binary | std::ios::app)) {
        if (error)
            *error =
                fmt::format("cannot write the replay {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    if (!existed) std::filesystem::remove(temp, ec);
    return true;
}

std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Replay> {
        if (error) *error = fmt::format("replay {}: {}", file.string(), why);
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string why;
    std::optional<Replay> replay = DecodeReplay(buffer.str(), &why);
    if (!replay) return fail(why);
    // Tested before the data, so a replay that differs in both is reported by its version.
    if (replay->gameVersion != GameVersion())
        return fail(fmt::format("it was recorded by Quarrow {}; this is Quarrow {}",
                                replay->gameVersion, GameVersion()));
    if (replay->dataFingerprint != DataFingerprint())
        return fail(
            "it was recorded with other game data (data/ has changed since), so it "
            "would not play back the same");
    return replay;
}

std::string GameVersion() {
    return QUARROW_VERSION;
}

std::uint64_t DataFingerprint() {
    const std::filesystem::path root = DataDir();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    // The hash is chained, so the same files in another order would give another fingerprint.
    std::sort(files.begin(), files.end());  // the directory's own order differs between disks
    std::uint64_t h = Fnv1a("");
    for (const auto& f : files) {
        // The path relative to the data folder, with forward slashes, makes the result independent
        // of where the game is installed and of the platform's separator.
        h = Fnv1a(std::filesystem::relative(f, root).generic_string(), h);
        std::ifstream in(f, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        h = Fnv1a(bytes.str(), h);
    }
    return h;
}

}  // namespace quarrow
