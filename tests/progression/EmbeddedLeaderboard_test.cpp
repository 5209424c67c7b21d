// The local board a fresh install starts, and a configured address used as it is.
#include "progression/EmbeddedLeaderboard.h"

#include <gtest/gtest.h>

#include "LeaderboardClientSupport.h"

namespace quarrow {
namespace {

// The settings carry no address, so the call has to start a board, publish it in the engine and
// create its database inside the profile folder.
TEST(EmbeddedLeaderboard, WithNoAddressTheGameServesItsOwnBoard) {
    test::TempDir profile;
    test::Device d;
    const auto& address = ProvideLeaderboardAddress(d.engine, profile.path());
    EXPECT_TRUE(address.baseUrl.starts_with("http://127.0.0.1:")) << address.baseUrl;
    EXPECT_NE(d.engine.Get<EmbeddedLeaderboard>(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(profile / "leaderboard.db"));

    // The name and score are stored before the screen opens, because its start registers and
    // uploads them.
    d.settings().SetString("username", "Alice");
    d.settings().SetInt("highestScore", 4321);
    d.OpenMenu("");  // the screen takes the engine's address
    ASSERT_TRUE(d.Settle());
    // The new board is empty, so the first identity handed out is 1.
    EXPECT_EQ(d.settings().GetInt("ID"), 1);
    EXPECT_TRUE(d.board().scoresTMP.starts_with("Alice ")) << d.board().scoresTMP;
    EXPECT_NE(d.board().scoresTMP.find("4,321"), std::string::npos);
}

TEST(EmbeddedLeaderboard, AConfiguredAddressIsUsedAsItIs) {
    test::TempDir profile;
    test::Device d;
    d.settings().SetString("leaderboardUrl", "https://board.example.org/");
    EXPECT_EQ(ProvideLeaderboardAddress(d.engine, profile.path()).baseUrl,
              "https://board.example.org/");
    // With an address configured, neither a service nor a database file may appear; the address
    // also keeps its trailing slash.
    EXPECT_EQ(d.engine.Get<EmbeddedLeaderboard>(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(profile / "leaderboard.db"));
    EXPECT_EQ(LeaderboardBaseUrl(d.engine), "https://board.example.org/");
}

TEST(EmbeddedLeaderboard, AnUnusableProfileFolderGivesNoBoardAndNoCrash) {
    test::TempDir dir;
    // SQLite cannot open a folder as its database file, which makes the start fail without
    // depending on file permissions.
    std::filesystem::create_directories(dir / "profile" / "leaderboard.db");  // a folder in the way
    EXPECT_EQ(StartEmbeddedLeaderboard(dir / "profile"), nullptr);
}

}  // namespace
}  // namespace quarrow
