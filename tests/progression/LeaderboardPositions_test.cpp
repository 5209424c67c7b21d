// The list-length choice and its number columns, against the real service.
#include "progression/LeaderboardPositions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "LeaderboardClientSupport.h"
#include "leaderboard/Token.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {

// Counts the separators plus one, so the text must not end in a line break; an empty text counts
// as one line.
std::size_t Lines(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The columns are generated when the component starts, so the engine has to step before they are
// read.
TEST(LeaderboardPositions, TheNumberColumnsRunTo25And100) {
    Engine engine;
    auto& positions = engine.CreateObject("Positions").AddComponent<LeaderboardPositions>();
    engine.Step(2);
    const auto& columns = positions.topScoresNumberDisplay;
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(Lines(columns[0].text), 10u);
    EXPECT_EQ(Lines(columns[1].text), 25u);
    EXPECT_EQ(Lines(columns[2].text), 100u);
    // The ending shows that the last number has its full stop but no line break after it, which
    // Lines relies on.
    EXPECT_TRUE(columns[1].text.ends_with("\n24.\n25."));
    EXPECT_NE(columns[2].text.find("\n12.\n13.\n14."), std::string::npos);  // no gap, no repeat
    EXPECT_TRUE(columns[2].text.ends_with("\n99.\n100."));
}

TEST(LeaderboardPositions, TheActiveColumnFollowsTheListAndOnlyItIsShown) {
    Engine engine;
    GameObject& list = engine.CreateObject("Scores");
    auto& positions = engine.CreateObject("Positions").AddComponent<LeaderboardPositions>();
    positions.scoresTMP = &list;
    positions.topPositions = {"Top 10", "Top 25", "Top 100"};
    // The three coordinates differ from those of the list, so the result shows where each comes
    // from: x stays -40, y becomes the list's 250, and z becomes 0, neither 5 nor 3.
    positions.topScoresNumberDisplay[2].position = {-40.0f, 0.0f, 5.0f};
    positions.SetTopPositionsDisplay(2);
    list.transform().SetPosition({100.0f, 250.0f, 3.0f});
    engine.Step(2);
    const auto& column = positions.topScoresNumberDisplay[2];
    EXPECT_EQ(column.position, glm::vec3(-40.0f, 250.0f, 0.0f));
    EXPECT_TRUE(column.shown);
    EXPECT_FALSE(positions.topScoresNumberDisplay[0].shown);
    EXPECT_FALSE(positions.topScoresNumberDisplay[1].shown);
    // One entry per button, with 1 marking the chosen one.
    EXPECT_EQ(positions.topPositionGradients, (std::vector<int>{0, 0, 1}));
}

TEST(LeaderboardPositions, ChoosingTheHundredRowListAsksForAHundredRows) {
    test::ScratchDatabase db(test::DbEngine::Sqlite);
    {
        // The store lives in its own block so that it is closed before the service opens the same
        // database.
        auto store = db.Open();
        for (int id = 1; id <= 120; ++id) {
            ASSERT_TRUE(store->AddEntry(id, "P" + std::to_string(id), leaderboard::HashToken("t")));
            leaderboard::EntryUpdate u{"P" + std::to_string(id), "", {}};
            // Scores rise with the identity, so P120 leads with 1200. There are more rows than the
            // longest list shows, which makes a length of 100 a real cut.
            u.stats[*leaderboard::FindStat("Highscore")] = id * 10;
            // The update has to present the same token hash the entry was added with.
            ASSERT_TRUE(store->UpdateEntry(id, leaderboard::HashToken("t"), u));
        }
    }
    test::ServiceProcess service(db.address());
    test::Device d;
    d.settings().SetString("username", "Alice");
    auto& board = d.OpenMenu(service.url());
    ASSERT_TRUE(d.Settle());
    // Ten rows is the length before any choice, so the growth to 100 below comes from the call.
    EXPECT_EQ(Lines(board.scoresTMP), 10u);

    auto& positions = d.menu->AddComponent<LeaderboardPositions>();
    positions.leaderboard = &board;
    // Capturing starts after the first fetch has settled, so the logged line belongs to the new
    // request.
    LogCapture log;
    positions.SetNumToDisplayForPHP(100);
    ASSERT_TRUE(d.Settle());
    EXPECT_EQ(board.numDisplayed, 100);
    EXPECT_TRUE(log.Contains("variable: Highscore. numDisplayed: 100"));
    EXPECT_EQ(Lines(board.scoresTMP), 100u);
    EXPECT_TRUE(board.scoresTMP.starts_with("P120 ")) << board.scoresTMP.substr(0, 80);
    EXPECT_TRUE(board.myScoreTMP.starts_with("121. Alice")) << board.myScoreTMP;  // 120 above 0
}

}  // namespace
}  // namespace quarrow
