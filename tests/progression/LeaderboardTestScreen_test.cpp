// The developer screen against the service's test board.
#include <gtest/gtest.h>

#include "LeaderboardClientSupport.h"
#include "platform/core/Log.h"
#include "progression/LeaderboardTest.h"

namespace quarrow {
namespace {

TEST(LeaderboardTestScreen, AddsWithTheNextIdentityListsAndDeletes) {
    test::TempDir dir;
    test::ServiceProcess service((dir / "board.db").string());
    Engine engine;
    auto& screen = engine.CreateObject("Test").AddComponent<LeaderboardTest>();
    screen.baseUrl = service.url();
    // Each action may chain several requests, so the test waits until the engine has none pending
    // before it reads the screen.
    const auto idle = [&] { return http::EngineHttp(engine).pending() == 0; };
    engine.Step(2);
    ASSERT_TRUE(test::PumpUntil({&engine}, idle));
    EXPECT_EQ(screen.getScoreResultsTMP, "No entries yet");

    LogCapture log;
    screen.nameInput = "Ann";
    screen.scoreInput = "1500";
    screen.SendScore();
    ASSERT_TRUE(test::PumpUntil({&engine}, idle));
    // An empty board counts as a highest identity of 0, so the first entry gets 1.
    EXPECT_TRUE(log.Contains("Last ID plus one: 1"));
    EXPECT_TRUE(screen.nameInput.empty());
    EXPECT_TRUE(screen.scoreInput.empty());
    EXPECT_EQ(screen.getScoreResultsTMP, "1. Ann: 1,500");
    EXPECT_TRUE(log.Contains("Received: 1. Ann: 1,500"));

    // Identity 7 leaves a gap after 1. The listing then shows that the leading number is the
    // identity and not a rank.
    screen.idInput = "7";
    screen.nameInputAlt = "Bob";
    screen.scoreInputAlt = "20";
    screen.SendScoreManualID();
    ASSERT_TRUE(test::PumpUntil({&engine}, idle));
    EXPECT_EQ(screen.getScoreResultsTMP, "1. Ann: 1,500\n7. Bob: 20");
    screen.GetIDManually();
    ASSERT_TRUE(test::PumpUntil({&engine}, idle));
    // The next identity is the highest plus one, 7 + 1 = 8, and not the number of entries plus
    // one, which would be 3.
    EXPECT_TRUE(log.Contains("Last ID plus one: 8"));

    screen.deleteEntryInput = "Ann";
    // Deletion goes by name, and the list is fetched again without a further call.
    screen.DeleteEntry();
    ASSERT_TRUE(test::PumpUntil({&engine}, idle));
    EXPECT_EQ(screen.getScoreResultsTMP, "7. Bob: 20");
    EXPECT_TRUE(screen.deleteEntryInput.empty());
}

}  // namespace
}  // namespace quarrow
