/*
 * Checks the text form in which a level grid is shared: one string per row and one character per
 * cell, whose value is the cell's code. Grids are encoded and decoded again, and damaged text is
 * fed to the decoder to see that it returns no grid.
 */
#include "match/LevelText.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace quarrow {
namespace {

// The first row sets the width, so the other rows must be at least as long. No rows gives a 0 by 0
// grid.
LevelGrid FromRows(const std::vector<std::vector<int>>& rows) {
    LevelGrid g(int(rows.size()), rows.empty() ? 0 : int(rows[0].size()), LevelComponents::Path);
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) g(r, c) = FromCode(rows[r][c]);
    return g;
}

TEST(LevelText, EncodesEachCellAsTheCharacterOfItsCode) {
    const LevelGrid g = FromRows({{1, 0, 2}, {1, 3, 1}});
    const std::vector<std::string> text = MakeSyncableLevel(g, 2, 3);
    // The length is given for the first string because its second character is zero and would
    // otherwise end it after one.
    EXPECT_EQ(text, (std::vector<std::string>{std::string("\x01\x00\x02", 3), "\x01\x03\x01"}));
}

TEST(LevelText, DecodingTheEncodingGivesTheGridBack) {
    Random::Seed(7);
    for (int trial = 0; trial < 50; ++trial) {
        // The upper bound is exclusive, so the + 1 lets the largest permitted row count come up.
        const int rows = Random::Range(1, kMaxLevelRows + 1), cols = Random::Range(1, 120);
        LevelGrid g(rows, cols, LevelComponents::Path);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) g(r, c) = FromCode(Random::Range(0, kMaxLevelCode + 1));
        const auto decoded = getSyncableLevel(MakeSyncableLevel(g, rows, cols), rows, cols);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, g) << rows << " x " << cols;
    }
}

TEST(LevelText, ExtraCharactersAreIgnoredAndShortRowsFail) {
    const int cols = 8;
    std::vector<std::string> text =
        MakeSyncableLevel(LevelGrid(2, cols, LevelComponents::Wall), 2, cols);
    text[1] += std::string(5, '\x02');  // cols + 5 characters
    const auto decoded = getSyncableLevel(text, 2, cols);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, LevelGrid(2, cols, LevelComponents::Wall));

    // Cuts the row from 13 characters to 7, one less than the grid needs.
    text[1].resize(cols - 1);
    LogCapture log;
    EXPECT_FALSE(getSyncableLevel(text, 2, cols).has_value());
    EXPECT_TRUE(log.Contains("Element 1 of virtualLevelArray has 7 characters, expected 8"));
}

TEST(LevelText, AMissingRowFailsWithItsIndex) {
    const std::vector<std::string> text(3, std::string(4, '\x01'));
    LogCapture log;
    EXPECT_FALSE(getSyncableLevel(text, 5, 4).has_value());
    // Three rows are present, indices 0 to 2, so index 3 is the first one missing.
    EXPECT_EQ(log.Count("Element 3 of virtualLevelArray was null!"), 1);
    EXPECT_EQ(log.lines().size(), 1u);  // stops at the first missing row
}

TEST(LevelText, RefusesMoreRowsThanTheSharedStateHolds) {
    // Enough rows are supplied that only the row limit can be the reason for refusal.
    const std::vector<std::string> text(kMaxLevelRows + 1, std::string(4, '\x01'));
    EXPECT_FALSE(getSyncableLevel(text, kMaxLevelRows + 1, 4).has_value());
    EXPECT_FALSE(getSyncableLevel(text, -1, 4).has_value());
}

}  // namespace
}  // namespace quarrow
