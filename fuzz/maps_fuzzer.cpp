// libFuzzer target: a fixed map's text grid, read with the game's legend (data/level.toml) into
// the game's pathfinding grid. A refused map names the file and a line and column within it (or
// just past its end); an accepted one has its start, a spawner, ground exactly under its
// non-void cells, objects covering exactly its object cells, and everything inside the grid.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "match/FixedMaps.h"
#include "match/LevelConfig.h"
#include "platform/data/DataFile.h"

namespace {

using namespace quarrow;

constexpr std::string_view kLabel = "fuzz.txt";

struct Setting {
    // Members are initialised in declaration order, and grid below reads the generator values out
    // of config, so config has to stay first.
    LevelConfig config = LoadLevelConfig(DataPath("level.toml"));
    GridBounds grid{config.generator.rows, config.generator.cols, config.generator.topLeftX,
                    config.generator.topLeftZ};
};

const Setting& Game() {
    // A local static is built on the first call, so level.toml is read once and the legend and
    // grid are shared by later inputs.
    static const Setting setting;
    return setting;
}

// Splits on '\n' and drops one '\r' before it. A final newline adds no empty line, but an empty
// line in between is kept: "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(begin, end - begin));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        begin = end + 1;
    }
    return lines;
}

// "fuzz.txt:LINE:COLUMN: why", pointing into the text or just past its end.
void CheckRefusal(const std::string& message, const std::vector<std::string>& lines) {
    const std::string prefix = std::string(kLabel) + ":";
    FUZZ_CHECK(message.compare(0, prefix.size(), prefix) == 0);
    int line = 0, column = 0, used = 0;
    // %n is not counted in sscanf's result, so 2 means both numbers were read. For "3:5: why" it
    // sets used to 5; it stays 0 if the match stops earlier. The check after it wants some reason
    // text behind those characters.
    FUZZ_CHECK(std::sscanf(message.c_str() + prefix.size(), "%d:%d: %n", &line, &column, &used) ==
               2);
    FUZZ_CHECK(used > 0 && message.size() > prefix.size() + std::size_t(used));
    std::size_t widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.size());
    FUZZ_CHECK(line >= 1 && line <= int(lines.size()) + 1);
    FUZZ_CHECK(column >= 1 && column <= int(widest) + 1);
}

// The span may touch the grid's edges but must not be empty: with gridLo -10 and 20 cells, 9 to 10
// passes and 9.5 to 10.5 fails.
bool Inside(float lo, float hi, int gridLo, int cells) {
    return lo >= float(gridLo) && hi <= float(gridLo + cells) && lo < hi;
}

// Counts the cells again from the text, through the legend, and holds the parser's placements,
// counts and floor against those totals.
void CheckMap(const FixedMap& map, const std::vector<std::string>& lines) {
    const MapLegend& legend = Game().config.legend;
    const GridBounds& grid = Game().grid;
    FUZZ_CHECK(map.lines == int(lines.size()) && map.lines > 0 && map.columns > 0);
    int starts = 0, ground = 0, objectCells = 0;
    for (const auto& line : lines) {
        FUZZ_CHECK(int(line.size()) == map.columns);
        for (char c : line) {
            const LegendEntry& e = legend.at(c);
            starts += e.kind == LegendEntry::Kind::Start;
            // Everything but void has ground under it, so start and object cells are counted here
            // too.
            ground += e.kind != LegendEntry::Kind::Void;
            objectCells += e.kind == LegendEntry::Kind::Object;
        }
    }
    FUZZ_CHECK(starts == 1);
    FUZZ_CHECK(map.counts.contains("Spawner") && map.counts.at("Spawner") > 0);

    std::map<std::string, int> counts;
    int covered = 0;
    for (const MapPlacement& p : map.objects) {
        const LegendEntry* entry = nullptr;
        for (const auto& [c, e] : legend)
            if (e.kind == LegendEntry::Kind::Object && e.templateName == p.templateName) entry = &e;
        FUZZ_CHECK(entry != nullptr);
        ++counts[p.templateName];
        covered += entry->length * entry->width;
        FUZZ_CHECK(p.position.y == 0.0f);
        // The position is the object's centre, with length along x and width along z: a length of
        // 3 centred on x = 1.5 reaches from 0 to 3.
        const float halfX = float(entry->length) * 0.5f, halfZ = float(entry->width) * 0.5f;
        FUZZ_CHECK(Inside(p.position.x - halfX, p.position.x + halfX, grid.topLeftX, grid.cols));
        FUZZ_CHECK(Inside(p.position.z - halfZ, p.position.z + halfZ, grid.topLeftZ, grid.rows));
    }
    // Map equality works both ways, so a template listed with a count of 0 but never placed fails
    // as well.
    FUZZ_CHECK(counts == map.counts);
    FUZZ_CHECK(covered == objectCells);

    float area = 0.0f;
    // The floor rectangles are flat: their y is the world's z, hence the check against rows.
    for (const auto& [lo, hi] : map.floor) {
        FUZZ_CHECK(Inside(lo.x, hi.x, grid.topLeftX, grid.cols));
        FUZZ_CHECK(Inside(lo.y, hi.y, grid.topLeftZ, grid.rows));
        area += (hi.x - lo.x) * (hi.y - lo.y);
    }
    FUZZ_CHECK(area == float(ground));  // whole cells: exact in a float at these sizes
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = Lines(text);
    try {
        const FixedMap map =
            ParseFixedMap(text, std::string(kLabel), "Fuzz", Game().config.legend, Game().grid);
        // Only a DataError counts as a refusal; another exception type leaves this function and
        // ends the run as a finding.
        CheckMap(map, lines);
    } catch (const DataError& e) {
        CheckRefusal(e.what(), lines);
    }
    return 0;
}
