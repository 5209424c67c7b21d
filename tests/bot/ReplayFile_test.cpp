// Replay files: every kind of input event survives the round trip, and a file of another
// version, of other game data or damaged anywhere is refused with a message that says which.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "bot/ReplayFile.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

using K = InputEvent::Kind;

Replay Sample() {
    Replay r;
    r.gameVersion = GameVersion();
    r.dataFingerprint = DataFingerprint();
    r.seed = 0xfeedface12345678ull;
    r.map = 3;
    r.difficulty = Difficulty::Hard;
    r.time = TimeOfDay::Night;
    r.bot = true;
    r.username = "Ann \"the\" player";
    r.controls = "upP1 W downP1 S ";
    r.costume = 7;
    r.cameraZoomSensitivity = 0.25f;
    r.aimWithMouse = true;
    r.lengthTicks = 5000;
    r.ticks = {
        {0,
         {{K::PointerSpace, 0, 0, false, 0, {1280.0f, 720.0f}},
          {K::PadAdded, 0, 3},
          {K::PadAxis, 1, 3, false, 0, {-0.75f, 0.0f}}}},
        {1,
         {{K::Key, 44, 0, true},
          {K::Key, 44, 0, false},
          {K::MouseMove, 0, 0, false, 0, {640.5f, 12.25f}}}},
        {600, {{K::MouseButton, 2, 0, true}, {K::Wheel, 0, 0, false, 0, {-3.0f, 0.0f}}}},
        {601,
         {{K::FingerDown, 0, 0, true, 123456789012ll, {1.0f, 2.0f}},
          {K::FingerMove, -1, 0, false, -1, {0.0f, 0.0f}},
          {K::FingerUp, 0, 0, false, 123456789012ll, {3.0f, 4.0f}}}},
        {4999, {{K::PadButton, 14, 3, true}, {K::PadRemoved, 0, 3}, {K::ReleaseAll}}},
    };
    r.checkpoints = {{600, 0x1111222233334444ull}, {1200, 42}};
    r.summary = R"({"round":3})";
    return r;
}

std::string Decoded(const std::string& bytes) {
    std::string why;
    EXPECT_FALSE(DecodeReplay(bytes, &why));
    return why;
}

TEST(ReplayFile, EveryEventKindAndSettingSurvivesTheRoundTrip) {
    const Replay r = Sample();
    std::string why;
    const auto back = DecodeReplay(EncodeReplay(r), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);

    test::TempDir dir;
    ASSERT_TRUE(SaveReplay(dir / "game.qrp", r, &why)) << why;
    const auto loaded = LoadReplay(dir / "game.qrp", &why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(*loaded, r);
    EXPECT_FALSE(std::filesystem::exists(dir / "game.qrp.part"));
}

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) h = (h ^ std::uint8_t(c)) * 0x100000001b3ull;
    return h;
}

// A file of the format before mouse aim was recorded still plays, as a game without mouse aim.
TEST(ReplayFile, AFileOfTheFormatBeforeMouseAimReadsAsAGameWithoutIt) {
    Replay r = Sample();
    std::string bytes = EncodeReplay(r);
    // The format number follows the magic; the aim byte follows the zoom sensitivity (0.25f).
    bytes[14] = 1;
    const std::string zoom("\x00\x00\x80\x3e", 4);
    const std::size_t at = bytes.find(zoom);
    ASSERT_NE(at, std::string::npos);
    bytes.erase(at + zoom.size(), 1);
    bytes.resize(bytes.size() - 8);
    const std::uint64_t sum = Fnv1a(bytes);
    for (int i = 0; i < 8; ++i) bytes.push_back(char((sum >> (8 * i)) & 0xff));
    std::string why;
    const auto back = DecodeReplay(bytes, &why);
    ASSERT_TRUE(back) << why;
    r.aimWithMouse = false;
    EXPECT_EQ(*back, r);
}

TEST(ReplayFile, DamagedFilesAreRefusedWithTheFault) {
    const std::string good = EncodeReplay(Sample());
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string wrongFormat = good;
    wrongFormat[14] = 9;  // the format number follows the magic
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "it is not a Quarrow replay"},
        {"another file", "PNG\x89 not a replay at all", "it is not a Quarrow replay"},
        {"cut short", good.substr(0, good.size() - 20), "its checksum does not match"},
        {"cut to the header", good.substr(0, 16), "it ends early"},
        {"one byte changed", flipped, "its checksum does not match"},
        {"another format", wrongFormat, "format 9; this Quarrow plays format 2"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Decoded(c.bytes).find(c.message), std::string::npos)
            << c.what << ": " << Decoded(c.bytes);
}

// A body that passes its checksum but lies about its contents (a file written by a faulty
// program) must not crash or allocate without bound.
TEST(ReplayFile, ABodyThatLiesAboutItsCountsIsRefused) {
    Replay r = Sample();
    r.ticks.back().tick = r.lengthTicks + 10;  // input after the recording's end
    EXPECT_NE(Decoded(EncodeReplay(r)).find("outside the recording"), std::string::npos);

    // A step back in time is a step of almost 2^64 ticks forward, past any recording (and past
    // what a signed tick can count).
    r = Sample();
    r.ticks.back().tick = -1000;
    EXPECT_NE(Decoded(EncodeReplay(r)).find("outside the recording"), std::string::npos);

    r = Sample();
    r.ticks[0].events[0].kind = InputEvent::Kind(200);
    EXPECT_NE(Decoded(EncodeReplay(r)).find("unknown kind 200"), std::string::npos);

    r = Sample();
    r.difficulty = Difficulty(9);
    EXPECT_NE(Decoded(EncodeReplay(r)).find("the difficulty 9 is out of range"), std::string::npos);

    r = Sample();
    r.time = TimeOfDay(2);
    EXPECT_NE(Decoded(EncodeReplay(r)).find("the time of day 2 is out of range"),
              std::string::npos);

    r = Sample();
    r.cameraZoomSensitivity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(Decoded(EncodeReplay(r)).find("the camera zoom sensitivity is not a finite number"),
              std::string::npos);

    r = Sample();
    r.ticks[1].events[2].v.y = -std::numeric_limits<float>::infinity();  // the mouse move
    EXPECT_NE(Decoded(EncodeReplay(r)).find("an event's position is not a finite number"),
              std::string::npos);
}

TEST(ReplayFile, AnotherVersionOrOtherGameDataIsRefusedOnLoad) {
    test::TempDir dir;
    std::string why;
    Replay old = Sample();
    old.gameVersion = "0.0.1";
    ASSERT_TRUE(SaveReplay(dir / "old.qrp", old, &why));
    EXPECT_FALSE(LoadReplay(dir / "old.qrp", &why));
    EXPECT_NE(why.find("recorded by Quarrow 0.0.1; this is Quarrow " + GameVersion()),
              std::string::npos)
        << why;

    Replay tuned = Sample();
    tuned.dataFingerprint ^= 1;
    ASSERT_TRUE(SaveReplay(dir / "tuned.qrp", tuned, &why));
    EXPECT_FALSE(LoadReplay(dir / "tuned.qrp", &why));
    EXPECT_NE(why.find("other game data"), std::string::npos) << why;

    EXPECT_FALSE(LoadReplay(dir / "missing.qrp", &why));
    EXPECT_NE(why.find("missing.qrp: cannot be opened"), std::string::npos) << why;
    EXPECT_FALSE(SaveReplay(dir / "no" / "such" / "folder.qrp", Sample(), &why));
}

}  // namespace
}  // namespace quarrow
