/*
 * Loads the shipped enemy data and checks a few relations in it, then changes one line of its text
 * at a time and expects the loader to refuse each changed copy. The copies go into temporary
 * folders, so the real file is only read. Because the changes are patterns over the real text,
 * retuning a value in the data can mean updating its pattern here.
 */
#include "enemies/EnemyConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/data/DataFile.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

// An unopened file gives an empty string, which then fails the check that the pattern changed
// something.
std::string RealData() {
    std::ifstream in(DataPath("enemies.toml"));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(EnemyConfig, TheGameDataKeepsEarlyRoundsSmallAndEveryDropKnown) {
    const EnemyConfig c = LoadEnemyConfig(DataPath("enemies.toml"));
    EXPECT_FALSE(c.zombie.isMegaZombie);
    EXPECT_TRUE(c.megaZombie.isMegaZombie);
    EXPECT_LT(c.zombie.moveSpeed, 5.0f);  // slower than a walking player
    EXPECT_LE(c.wave.initialZombiesToSpawn, 10);
    EXPECT_LT(c.wave.initialZombiesToSpawn, c.wave.maxNumZombies);
    EXPECT_EQ(c.megaZombie.powerups.front(), c.zombie.powerups.front());
}

// A bad value stops loading with the file, the line and the key.
TEST(EnemyConfig, BadValuesNameFileLineAndKey) {
    struct Case {
        const char* line;         // a line of the real file (a regular expression)
        const char* replacement;  // what it becomes
        const char* message;      // part of the error
    };
    // The tail [^\n]* takes the rest of the line with it, a trailing comment included. An empty
    // replacement removes the key, which gives the "is missing" cases.
    const Case cases[] = {
        {"moveSpeed = 2\\.5[^\\n]*", "moveSpeed = 0", "key 'Zombie.moveSpeed': must be above 0"},
        {"moveSpeedDeduction = 0\\.5[^\\n]*", "moveSpeedDeduction = 9",
         "must leave Easy a speed above 0"},
        {"increaseZombieRange = \\[2, 5\\][^\\n]*", "increaseZombieRange = [5, 2]",
         "expected [low, high]"},
        {"mapChangeRound = 5[^\\n]*", "", "key 'EnemySpawner.mapChangeRound': is missing"},
        {"hardModeZombieMultiplier = 1[^\\n]*", "hardModeZombieMultiplier = 0",
         "must be at least 1"},
        {"skin = \"#7aa35e\"", "skin = \"green\"", "expected a colour"},
        {"powerupSpawnPercentChance = 4 [^\\n]*", "powerupSpawnPercentChance = 140", "at most 100"},
        {"powerups = \\[\"WeaponUpgrade\"", "powerups = [\"Bogus\", \"WeaponUpgrade\"",
         "\"Bogus\" is not a power-up template"},
        {"Shield = \"#3fe0ff\"", "", "key 'powerups.colours.Shield': is missing"},
        {"radius = 0\\.45[^\\n]*", "radius = 0.62", "key 'Mega_Zombie.radius': must be under 0.5"},
    };
    const std::string real = RealData();
    for (const Case& c : cases) {
        // Only the first match changes, so where several tables hold the same line, their order in
        // the file decides which one is damaged.
        const std::string text = std::regex_replace(real, std::regex(c.line), c.replacement,
                                                    std::regex_constants::format_first_only);
        ASSERT_NE(text, real) << c.line << " is not in the file any more";
        test::TempDir dir;
        const auto file = dir / "enemies.toml";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(file) << text;
        try {
            LoadEnemyConfig(file);
            ADD_FAILURE() << "accepted: " << c.replacement;
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("enemies.toml:"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace quarrow
