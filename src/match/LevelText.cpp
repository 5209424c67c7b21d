/*
 * Turns a level grid into text rows and back, with each cell code stored as the raw value of one
 * character. A row holding codes 1, 0, 2 becomes three characters with the values 1, 0 and 2, so a
 * row's length comes from its size and not from a terminating zero. Decoding checks the sizes and
 * the rows first and returns either a full grid or nothing.
 */
#include "match/LevelText.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace quarrow {

std::string CodeName(int code) {
    switch (code) {
        case 0:
            return "Path";
        case 1:
            return "Wall";
        case 2:
            return "Spawner";
        case 3:
            return "PistolStore";
        default:
            return std::to_string(code);
    }
}

std::vector<std::string> MakeSyncableLevel(const Grid<int>& grid, int rows, int cols) {
    assert(rows <= grid.rows() && cols <= grid.cols());
    // Negative sizes count as zero, which gives no rows or empty ones.
    std::vector<std::string> out(std::size_t(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        std::string& row = out[std::size_t(r)];
        row.reserve(std::size_t(std::max(cols, 0)));
        for (int c = 0; c < cols; ++c) {
            assert(grid(r, c) >= 0 && grid(r, c) <= kMaxLevelCode);
            row.push_back(static_cast<char>(grid(r, c)));
        }
    }
    return out;
}

std::vector<std::string> MakeSyncableLevel(const LevelGrid& grid, int rows, int cols) {
    // The level maker's grid of cell codes becomes plain ints first, as the int variant expects.
    Grid<int> ints(grid.rows(), grid.cols(), 0);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) ints(r, c) = Code(grid(r, c));
    return MakeSyncableLevel(ints, rows, cols);
}

std::optional<LevelGrid> getSyncableLevel(std::span<const std::string> rowsText, int rows,
                                          int cols) {
    // Zero rows or columns pass and give an empty grid; 101 rows are refused before any text is
    // looked at.
    if (rows < 0 || cols < 0 || rows > kMaxLevelRows) {
        Log::Errorf("Cannot decode a level of {} x {} cells: at most {} rows of text are shared",
                    rows, cols, kMaxLevelRows);
        return std::nullopt;
    }
    // Every row is checked before the grid is allocated.
    for (int r = 0; r < rows; ++r) {
        if (std::size_t(r) >= rowsText.size()) {
            Log::Warningf("Element {} of virtualLevelArray was null!", r);
            return std::nullopt;
        }
        if (rowsText[std::size_t(r)].size() < std::size_t(cols)) {
            Log::Warningf("Element {} of virtualLevelArray has {} characters, expected {}", r,
                          rowsText[std::size_t(r)].size(), cols);
            return std::nullopt;
        }
    }
    LevelGrid grid(rows, cols, LevelComponents::Path);
    for (int r = 0; r < rows; ++r) {
        // The cast to unsigned char below keeps a character above 127 from becoming a negative
        // code where char is signed.
        const std::string& row = rowsText[std::size_t(r)];
        for (int c = 0; c < cols; ++c)
            grid(r, c) = FromCode(static_cast<unsigned char>(row[std::size_t(c)]));
    }
    return grid;
}

}  // namespace quarrow
