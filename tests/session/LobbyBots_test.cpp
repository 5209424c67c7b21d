// The host's bots: the name and costume each gets, and a bot process stopped and reaped.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "session/BotProcess.h"
#include "session/LobbyBots.h"

namespace quarrow::test {
namespace {

TEST(BotSeat, TheLowestFreeNumberAndACostumeNobodyWearsBestFittingFirst) {
    const std::vector<int> fit{0, 0, 1, 0};
    struct Case {
        std::vector<std::string> names;
        std::vector<int> costumes;
        std::vector<int> fit;
        std::string name;
        int costume;
    };
    const std::vector<Case> cases{
        {{}, {}, fit, "Bot 1", 0},
        {{"Ann", "Bot 1"}, {0, 1}, fit, "Bot 2", 3},       // the locked costume 2 is passed over
        {{"Ann", "Bot 2"}, {0, 3}, fit, "Bot 1", 1},       // a gap is filled
        {{"Bot 1", "Bot 2"}, {0, 1, 3}, fit, "Bot 3", 2},  // a free locked one beats a worn one
        {{"Ann"}, {0, 1, 2, 3}, fit, "Bot 1", 0},          // all worn: the least worn again
        {{"Ann"}, {0, 1, 2, 3, 0}, fit, "Bot 1", 1},
        {{"Ann", "Bot 1"}, {0, 1}, {0, 0, 2, 1}, "Bot 2", 3},  // locked before golden
        {{"bot 1"}, {}, {}, "Bot 1", 0},  // names compare exactly; no catalogue, costume 0
    };
    for (const Case& c : cases) {
        const BotSeat seat = ChooseBotSeat(c.names, c.costumes, c.fit);
        EXPECT_EQ(seat.name, c.name) << ::testing::PrintToString(c.names);
        EXPECT_EQ(seat.costume, c.costume) << ::testing::PrintToString(c.costumes);
    }
}

bool Gone(pid_t pid) {
    return kill(pid, 0) != 0;  // reaped: not even a zombie is left
}

TEST(BotProcess, AStoppedProcessIsReapedAndOneThatIgnoresStopIsKilledAtTheEnd) {
    std::string why;
    auto polite = BotProcess::Start("/bin/sleep", {"sleep", "30"}, "", &why);
    ASSERT_TRUE(polite) << why;
    EXPECT_FALSE(polite->Ended());
    polite->Stop();
    for (int i = 0; i < 500 && !polite->Ended(); ++i) usleep(10000);
    ASSERT_TRUE(polite->Ended());
    EXPECT_EQ(polite->status(), 128 + SIGTERM);
    EXPECT_TRUE(Gone(polite->pid()));

    auto stubborn = BotProcess::Start("/bin/sh", {"sh", "-c", "trap '' TERM; sleep 30"}, "", &why);
    ASSERT_TRUE(stubborn) << why;
    const pid_t pid = stubborn->pid();
    usleep(100000);  // its trap is set
    stubborn.reset();
    EXPECT_TRUE(Gone(pid));

    // A program that cannot be run ends at once with 127.
    auto missing = BotProcess::Start("/no/such/program", {"x"}, "", &why);
    ASSERT_TRUE(missing) << why;
    for (int i = 0; i < 500 && !missing->Ended(); ++i) usleep(10000);
    EXPECT_EQ(missing->status(), 127);
}

}  // namespace
}  // namespace quarrow::test
