/*
 * Checks how a text map becomes object placements, per-template counts and floor rectangles in
 * world space, and how a bad map is reported. Most tests go through Parse, which supplies a small
 * legend and the name "test.txt", so the exact start of an error message is known. The last test
 * uses LoadFixedMap on real files instead. Faults are expected as a DataError whose text starts
 * with name, line and column, both counted from 1.
 */
#include "match/FixedMaps.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/DataFile.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

MapLegend SmallLegend() {
    using K = LegendEntry::Kind;
    MapLegend l;
    l['.'] = {K::Floor};
    l['P'] = {K::Start};
    l['v'] = {K::Void};
    l['#'] = {K::Object, "Wall", 1, 1, true};
    // Four B characters in a 2 x 2 square make one object, not four.
    l['B'] = {K::Object, "_2x2x2Obstacle", 2, 2, true};
    l['Z'] = {K::Object, "Spawner", 1, 1, false};
    return l;
}

FixedMap Parse(const std::string& text, GridBounds grid = {}) {
    return ParseFixedMap(text, "test.txt", "Test", SmallLegend(), grid);
}

TEST(FixedMaps, PlacesCellsAroundTheStartCorner) {
    const FixedMap m = Parse(
        "######\n"
        "#BB..#\n"
        "#BB.P#\n"
        "#Z...#\n"
        "######\n");
    EXPECT_EQ(m.lines, 5);
    EXPECT_EQ(m.columns, 6);
    // Line by line: 6 + 2 + 2 + 2 + 6.
    EXPECT_EQ(m.counts.at("Wall"), 18);
    EXPECT_EQ(m.counts.at("_2x2x2Obstacle"), 1);
    // P (line 3, column 5) has its south-west corner at the origin: the text's first line is
    // north (+Z), its first column west (-X).
    const auto at = [&](const std::string& name) {
        for (const MapPlacement& p : m.objects)
            if (p.templateName == name) return p.position;
        // A far-off point stands for "not found", so a missing object fails the comparison.
        return glm::vec3(1e9f);
    };
    // P's cell has its centre at (0.5, 0.5). The spawner is three columns west and one line south:
    // 0.5 - 3 = -2.5 and 0.5 - 1 = -0.5.
    EXPECT_EQ(at("Spawner"), glm::vec3(-2.5f, 0.0f, -0.5f));
    EXPECT_EQ(at("_2x2x2Obstacle"), glm::vec3(-2.0f, 0.0f, 1.0f));  // centre of its 2 x 2 block
    EXPECT_EQ(m.objects.front().position, glm::vec3(-3.5f, 0.0f, 2.5f));  // north-west wall
    // Floor also lies under walls and objects, so the full 6 x 5 map merges into one rectangle.
    ASSERT_EQ(m.floor.size(), 1u);
    EXPECT_EQ(m.floor[0].first, glm::vec2(-4.0f, -2.0f));
    EXPECT_EQ(m.floor[0].second, glm::vec2(2.0f, 3.0f));
}

TEST(FixedMaps, VoidCellsHaveNoFloor) {
    const FixedMap m = Parse(
        "vv###\n"
        "#####\n"
        "#..P#\n"
        "#Z..#\n"
        "#####\n");
    ASSERT_EQ(m.floor.size(), 2u);  // the first line's three walls, then the full width below
    float area = 0.0f;
    for (const auto& [lo, hi] : m.floor) area += (hi.x - lo.x) * (hi.y - lo.y);
    // 25 cells less 2 void ones. Small whole numbers are exact in a float, so plain equality
    // holds.
    EXPECT_EQ(area, 23.0f);
}

// Every bad file names itself, the line and the column of the fault.
TEST(FixedMaps, BadMapsNameLineAndColumn) {
    struct Case {
        std::string text;
        std::string where;  // "line:column"
        std::string why;    // part of the message
    };
    // Where no single cell is at fault, as with a missing start or spawner, the position is 1:1.
    // An incomplete block is reported at the cell that breaks it, not at its B, and a void border
    // at the floor cell, not at the void.
    const std::vector<Case> cases = {
        {"#####\n#.?P#\n#Z..#\n#####\n", "2:3", "unknown character '?'"},
        {"#####\n#..P#\n#Z.#\n#####\n", "3:5", "this row has 4 characters but the first has 5"},
        {"#####\n#..P#\n#Z..#\n#####\n\n#\n", "5:1", "every row of a map must be equally long"},
        {"####\n#..#\n#Z.#\n####\n", "1:1", "no player start"},
        {"#####\n#P.P#\n#Z..#\n#####\n", "2:4", "a second player start"},
        {"#####\n#B.P#\n#Z..#\n#####\n", "2:3", "must fill whole blocks"},
        {"#####\n#..P#\n#...#\n#####\n", "1:1", "no spawner"},
        {"#####\n#P..#\n#Z..#\n#####\n", "2:2", "needs floor to its west, south and south-west"},
        {"#####\n#..P#\n#Z..#\n##v##\n", "3:3", "borders the void at line 4, column 3"},
        {"v.###\n##.P#\n#Z..#\n#####\n", "1:2", "borders the void"},
    };
    for (const Case& k : cases) {
        try {
            Parse(k.text);
            ADD_FAILURE() << "accepted:\n" << k.text;
        } catch (const DataError& e) {
            const std::string what = e.what();
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(what.rfind("test.txt:" + k.where + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(k.why), std::string::npos) << what;
        }
    }
}

TEST(FixedMaps, MapMustFitThePathfindingGridAroundItsStart) {
    const std::string text = "#######\n#Z...P#\n#.....#\n#######\n";
    EXPECT_NO_THROW(Parse(text, {4, 7, -5, -2}));
    try {
        Parse(text, {4, 6, -5, -2});  // one column short on the east
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("test.txt:1:7: the map is too large for the 6 x 4"),
                  std::string::npos)
            << e.what();
    }
}

TEST(FixedMaps, LoadingNamesTheFile) {
    test::TempDir dir;
    const auto file = dir / "broken.txt";
    std::ofstream(file) << "#####\r\n#..P#\r\n#Z.x#\r\n#####\r\n";
    try {
        LoadFixedMap(file, "Broken", SmallLegend(), {});
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(file.string() + ":3:4: unknown character 'x'", 0), 0u)
            << e.what();
    }
    EXPECT_THROW(LoadFixedMap(dir / "missing.txt", "Missing", SmallLegend(), {}), DataError);
}

}  // namespace
}  // namespace quarrow
