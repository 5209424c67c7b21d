#pragma once
// The level grid: its cell codes and a small row-major table. One cell is one world unit; the
// row index runs along world Z and the column index along world X.
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace quarrow {

// Cell codes. A cell's code is also the index of the template built there (LevelMaker's
// levelObjects); store kinds go on from PistolStore with unnamed codes 4, 5, ...
enum class LevelComponents : std::int32_t { Path = 0, Wall = 1, Spawner = 2, PistolStore = 3 };

inline int Code(LevelComponents c) {
    return static_cast<int>(c);
}
inline LevelComponents FromCode(int code) {
    return static_cast<LevelComponents>(code);
}
// "Wall" for a named code, its number for the others.
std::string CodeName(int code);

// A grid cell as (row, column).
struct Pair {
    Pair(int x, int y) : x(x), y(y) {}
    int x;  // row
    int y;  // column
    bool operator==(const Pair&) const = default;
};

template <typename T>
class Grid {
public:
    Grid() = default;
    Grid(int rows, int cols, T fill)
        : rows_(rows), cols_(cols), cells_(std::size_t(rows) * std::size_t(cols), fill) {
        assert(rows >= 0 && cols >= 0);
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return cells_.empty(); }
    bool Contains(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }

    T& operator()(int r, int c) {
        assert(Contains(r, c));
        return cells_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)];
    }
    const T& operator()(int r, int c) const {
        assert(Contains(r, c));
        return cells_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)];
    }
    void Fill(T value) { cells_.assign(cells_.size(), value); }
    // Row-major storage, for loops that walk the whole table.
    const std::vector<T>& cells() const { return cells_; }
    T* data() { return cells_.data(); }
    const T* data() const { return cells_.data(); }

    bool operator==(const Grid&) const = default;

private:
    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> cells_;
};

using LevelGrid = Grid<LevelComponents>;

}  // namespace quarrow
