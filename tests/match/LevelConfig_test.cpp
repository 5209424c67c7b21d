/*
 * Checks the loader against the game's own level.toml, first as it stands and then with one value
 * spoiled at a time. The spoiled copies are made from the real text and written to a temporary
 * directory, so the cases depend on the exact wording of that file. Each must be refused with a
 * DataError that gives file, line and key before the reason.
 */
#include "match/LevelConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/data/DataFile.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

std::string RealConfig() {
    std::ifstream in(DataPath("level.toml"));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelConfig, TheGameDataDescribesElevenStoresAndTwelveMaps) {
    const LevelConfig c = LoadLevelConfig(DataPath("level.toml"));
    EXPECT_EQ(c.generator.numberOfStores, 11);
    EXPECT_EQ(c.generator.CheckConfiguration(), "");
    const std::vector<std::string> codes = c.LevelObjects();
    // The index is the cell code: 0 to 2 are not stores, and the 11 stores take 3 to 13.
    ASSERT_EQ(codes.size(), 14u);
    EXPECT_EQ(codes[1], "Wall");
    EXPECT_EQ(codes[2], "Spawner");
    EXPECT_EQ(codes[3], "PistolStore");
    EXPECT_EQ(codes[13], "Ammo_Store");
    std::vector<std::string> names;
    for (const MapEntry& m : c.maps) names.push_back(m.name);
    // The order of the maps is checked along with their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Ruins", "Pathways", "Big Blocky", "Castle",
                                               "Plains", "Void", "Park", "Columns", "Labyrinth",
                                               "Hills", "Onslaught", "Spaceship"}));
}

// A bad value stops loading with the file, the line and the key.
TEST(LevelConfig, BadValuesNameFileLineAndKey) {
    struct Case {
        std::string from, to;  // one line of the real file, changed
        std::string key, why;
    };
    const std::vector<Case> cases = {
        {"stores_to_create = 11", "stores_to_create = 12", "generator.stores_to_create",
         "storesToCreate (12) is larger than numberOfStores (11)"},
        {"start_x = 0 ", "start_x = 60 ", "generator.start_x", "start cell"},
        {"change_objects_per_tick = 600", "change_objects_per_tick = 0",
         "generator.change_objects_per_tick", "must be from 1 to 1000000"},
        {"accent = \"#4a90e2\"", "accent = \"blue\"", "stores[0].accent", "expected a colour"},
        {"\"B\" = \"_2x2x2Obstacle\"", "\"B\" = \"Boulder\"", "maps.legend.B",
         "\"Boulder\" is neither floor, start, void nor a level template"},
        {"tag = \"AmmoStore\"", "tag = \"Shop\"", "stores[10].tag", "must be \"WeaponStore\""},
    };
    const std::string real = RealConfig();
    for (const Case& k : cases) {
        // Only the first match is changed, which is why the accent case expects stores[0].
        const std::size_t at = real.find(k.from);
        // Without this stop, a line reworded in the data file would make replace throw
        // out_of_range instead of naming the text.
        ASSERT_NE(at, std::string::npos) << k.from;
        std::string text = real;
        text.replace(at, k.from.size(), k.to);
        // Line numbers start at 1, so this is one more than the newlines before the edit. The edit
        // starts at that offset and leaves them untouched.
        const int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        test::TempDir dir;
        const auto file = dir / "level.toml";
        std::ofstream(file) << text;
        try {
            LoadLevelConfig(file);
            ADD_FAILURE() << k.to;
        } catch (const DataError& e) {
            const std::string expected =
                file.string() + ":" + std::to_string(line) + ": key '" + k.key + "': ";
            // File, line and key must open the message; the reason may stand anywhere in it.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(k.why), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quarrow
