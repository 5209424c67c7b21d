// The game's command line: what it refuses, with which exit code and message, before any game
// is played.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bot/ReplayFile.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

test::ProgramRun Quarrow(const test::TempDir& profile, std::vector<std::string> args) {
    args.insert(args.begin(), {QUARROW_GAME_BIN, "--headless", "--mute", "--profile",
                               (profile / "profile").string()});
    return test::RunProgram(args);
}

// The README's codes: 1 for refused arguments, 5 for a refused replay.
TEST(CommandLine, OutOfRangeTicksAreRefusedLikeEveryOtherNumber) {
    test::TempDir dir;
    for (const char* ticks : {"-1", "0", "2147483648", "99999999999999999999", "ten"}) {
        const auto run = Quarrow(dir, {"--ticks", ticks});
        EXPECT_EQ(run.exitCode, 1) << ticks << "\n" << run.output;
        EXPECT_NE(run.output.find("--ticks"), std::string::npos) << ticks << "\n" << run.output;
    }
}

TEST(CommandLine, AReplayOfAMapThisGameLacksIsARefusedReplay) {
    test::TempDir dir;
    Replay r;
    r.gameVersion = GameVersion();
    r.dataFingerprint = DataFingerprint();
    r.map = 13;
    r.lengthTicks = 10;
    std::string why;
    ASSERT_TRUE(SaveReplay(dir / "far.qrp", r, &why)) << why;
    const auto run = Quarrow(dir, {"--replay", (dir / "far.qrp").string()});
    EXPECT_EQ(run.exitCode, 5) << run.output;
    EXPECT_NE(run.output.find("replay " + (dir / "far.qrp").string()), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("the map 13 is out of range"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("--map"), std::string::npos) << run.output;
}

// A recording that cannot be written is refused at once, not after the whole game.
TEST(CommandLine, ARecordingIntoAMissingFolderIsRefusedBeforeTheGame) {
    test::TempDir dir;
    const std::string file = (dir / "no" / "such" / "game.qrp").string();
    const auto run = Quarrow(dir, {"--bot", "--record", file});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the replay " + file), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Seed "), std::string::npos) << "a game was started\n" << run.output;

    const auto folder = Quarrow(dir, {"--ticks", "5", "--record", dir.path().string()});
    EXPECT_EQ(folder.exitCode, 1) << folder.output;
    EXPECT_NE(folder.output.find("it is a folder"), std::string::npos) << folder.output;

    // A writable place is checked without leaving anything behind, and the recording follows.
    const std::string good = (dir / "game.qrp").string();
    const auto played = Quarrow(dir, {"--ticks", "5", "--record", good});
    EXPECT_EQ(played.exitCode, 0) << played.output;
    std::string why;
    EXPECT_TRUE(LoadReplay(good, &why)) << why;
    EXPECT_FALSE(std::filesystem::exists(good + ".part"));
}

// The trace of a headless game holds its ticks and their phases; an unwritable one is refused.
TEST(CommandLine, ATraceOfTheTicksIsWrittenAndAnUnwritableOneRefused) {
    test::TempDir dir;
    const std::string file = (dir / "trace.json").string();
    const auto run = Quarrow(dir, {"--ticks", "20", "--crowd", "5", "--trace", file});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* scope : {"\"tick\"", "\"physics\"", "\"update\"", "\"flow field\""})
        EXPECT_NE(text.find(scope), std::string::npos) << scope;
    EXPECT_NE(text.find("]}"), std::string::npos) << "the document is not closed";

    const std::string bad = (dir / "no" / "trace.json").string();
    const auto refused = Quarrow(dir, {"--ticks", "5", "--trace", bad});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("cannot write the trace file " + bad), std::string::npos)
        << refused.output;
}

// A bot's name and costume are checked like a player's, and the bot flags only go with the flags
// they belong to; nothing is played when they are refused.
TEST(CommandLine, BadBotNamesCostumesAndMisplacedBotFlagsAreRefused) {
    test::TempDir dir;
    const std::vector<std::string> join{"--bot", "--join", "Friday", "--relay", "127.0.0.1:9"};
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const std::vector<Case> cases{
        {{"--name", "Bot\x01"}, "--name"},
        {{"--name", " Bot 1"}, "--name"},
        {{"--name", std::string(25, 'b')}, "--name"},
        {{"--costume", "19"}, "--costume"},
        {{"--costume", "-1"}, "--costume"},
        {{"--costume", "two"}, "--costume"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = join;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = Quarrow(dir, args);
        EXPECT_EQ(run.exitCode, 1) << c.args[1] << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.args[1] << "\n" << run.output;
        EXPECT_EQ(run.output.find("Seed "), std::string::npos) << c.args[1] << "\n" << run.output;
    }
    const std::vector<Case> misplaced{
        {{"--join", "Friday", "--name", "Bob"}, "--name"},  // not a bot
        {{"--bot", "--name", "Bob"}, "--name"},             // not online
        {{"--bots", "1"}, "--bots"},                        // nobody hosts
        {{"--host", "Friday", "--bots", "4"}, "--bots"},    // more than the open places
    };
    for (const Case& c : misplaced) {
        const auto run = Quarrow(dir, c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[1] << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.args[1] << "\n" << run.output;
    }
}

}  // namespace
}  // namespace quarrow
