/*
 * Checks the list of recent games in the settings store: its length limit, its order, and the text
 * form of map, difficulty, time, round and players, parted by bars within a game and by semicolons
 * between games.
 */
#include "progression/GameHistory.h"

#include <gtest/gtest.h>

#include "platform/settings/MemorySettingsStore.h"

namespace quarrow {
namespace {

TEST(GameHistory, KeepsTheLastGamesOldestFirstAndDropsTheOldest) {
    MemorySettingsStore s;
    EXPECT_TRUE(RecentGames(s).empty());
    // Three games too many are recorded, so rounds 1 to 3 drop out and round 4 is the oldest left.
    // The later checks on time and players hold only while kMaxGames is a multiple of 4.
    for (int round = 1; round <= int(kMaxGames) + 3; ++round)
        RecordRecentGame(s, {"Ruins", 2, round % 2, round, 1 + round % 4});
    const std::vector<PlayedGame> games = RecentGames(s);
    ASSERT_EQ(games.size(), kMaxGames);
    EXPECT_EQ(games.front().round, 4);
    EXPECT_EQ(games.back().round, int(kMaxGames) + 3);
    EXPECT_EQ(games.back().map, "Ruins");
    EXPECT_EQ(games.back().difficulty, 2);
    EXPECT_EQ(games.back().time, 1);
    EXPECT_EQ(games.back().players, 4);
}

TEST(GameHistory, AStoredEntryThatIsNoGameIsLeftOutAndTheRestKept) {
    // Each entry breaks one rule: a missing or extra field, a value out of range, a round that is
    // no number, or an empty map name.
    for (const char* bad : {"Ruins|1|0|7", "Ruins|9|0|7|1", "Ruins|1|2|7|1", "Ruins|1|0|0|1",
                            "Ruins|1|0|x|1", "|1|0|7|1", "Ruins|1|0|7|1|extra", "Ruins|1|0|7|0"}) {
        SCOPED_TRACE(bad);
        int refused = 0;
        const std::vector<PlayedGame> games =
            DecodeGames(std::string("Castle|0|1|3|2;") + bad + ";Void|3|0|9|1", &refused);
        EXPECT_EQ(refused, 1);
        ASSERT_EQ(games.size(), 2u);
        EXPECT_EQ(games[0].map, "Castle");
        EXPECT_EQ(games[1].map, "Void");
    }
    // A map name that would break the separators is not written.
    EXPECT_EQ(EncodeGames({{"Bad|Name", 1, 0, 3, 1}, {"Park", 1, 0, 3, 1}}), "Park|1|0|3|1");
}

}  // namespace
}  // namespace quarrow
