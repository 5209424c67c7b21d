// libFuzzer target: the random level's text rows as a client reads them from the shared-data
// entity. The input's first byte is the number of rows the client expects, the second the
// number of columns; the rest is the rows, each ended by a byte of 128 or more (the wire carries
// 7-bit characters, so no such byte can be inside a row). Decoding must succeed exactly when
// the rows are there and long enough, and a decoded grid must encode back to the rows it came
// from.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "match/LevelText.h"
#include "platform/core/Log.h"

namespace {

std::vector<std::string> SplitRows(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> rows;
    std::string row;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] >= 0x80) {
            rows.push_back(std::move(row));
            row.clear();
        } else {
            row.push_back(char(data[i]));
        }
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

// What the decoder must decide, worked out independently of it.
bool Decodable(const std::vector<std::string>& text, int rows, int cols) {
    if (rows > quarrow::kMaxLevelRows || text.size() < std::size_t(rows)) return false;
    for (int r = 0; r < rows; ++r)
        if (text[std::size_t(r)].size() < std::size_t(cols)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarrow;
    if (size < 2) return 0;
    Log::SetPrintEnabled(false);
    const int rows = data[0], cols = data[1];
    const std::vector<std::string> text = SplitRows(data + 2, size - 2);

    const std::optional<LevelGrid> grid = getSyncableLevel(text, rows, cols);
    FUZZ_CHECK(grid.has_value() == Decodable(text, rows, cols));
    if (!grid) return 0;
    FUZZ_CHECK(grid->rows() == rows && grid->cols() == cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int code = Code((*grid)(r, c));
            FUZZ_CHECK(code >= 0 && code <= kMaxLevelCode);
        }
    const std::vector<std::string> again = MakeSyncableLevel(*grid, rows, cols);
    FUZZ_CHECK(again.size() == std::size_t(rows));
    for (int r = 0; r < rows; ++r)
        FUZZ_CHECK(again[std::size_t(r)] == text[std::size_t(r)].substr(0, std::size_t(cols)));
    FUZZ_CHECK(getSyncableLevel(again, rows, cols) == grid);
    return 0;
}
