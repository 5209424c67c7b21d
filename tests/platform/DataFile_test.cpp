/*
 * Writes small TOML texts to a temporary directory, loads them and reads values through typed
 * table readers. Loading rejects broken syntax and absent files, while a wrong type, a missing key
 * or a bad colour shows up when that value is read. Both kinds of failure arrive as DataError, and
 * the tests compare its text because it must lead a person to the faulty entry. Colour parsing and
 * conversion are also tested directly, without a file.
 */
#include "platform/data/DataFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/Colour.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

std::filesystem::path Write(const test::TempDir& dir, const std::string& text) {
    const auto file = dir / "tuning.toml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller loads the file. A second call with the same directory overwrites the first text.
    std::ofstream(file) << text;
    return file;
}

TEST(DataFile, ReadsTablesOfValues) {
    test::TempDir dir;
    const auto file = Write(dir, R"(
[Zombie]
speed = 2
damage = 10.5
name = "Zombie"
mega = false
sizes = [1, 2.5]

[[weapons]]
name = "Pistol"
[[weapons]]
name = "Knife"
)");
    const DataTable root = DataFile::Load(file).root();
    const DataTable z = root.Table("Zombie");
    EXPECT_FLOAT_EQ(z.Float("speed"), 2.0f);
    EXPECT_FLOAT_EQ(z.Float("damage"), 10.5f);
    EXPECT_EQ(z.String("name"), "Zombie");
    EXPECT_FALSE(z.Bool("mega"));
    EXPECT_EQ(z.Floats("sizes"), (std::vector<float>{1.0f, 2.5f}));
    // With a fallback given, an absent key yields the fallback; without one it is an error, as the
    // armour case further down shows.
    EXPECT_EQ(z.Int("missing", 4), 4);
    const auto weapons = root.Tables("weapons");
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[1].String("name"), "Knife");
}

TEST(DataFile, ColoursReadAsWrittenForTheInterfaceAndLinearForTheRenderer) {
    test::TempDir dir;
    const DataTable t =
        DataFile::Load(Write(dir, "orange = \"#ff800080\"\nbad = \"#ff80\"\n")).root();
    const glm::vec4 screen = t.ScreenColour("orange");
    // The digits run red, green, blue, alpha, so the second and fourth pairs, both 80 in hex, give
    // 128 of 255.
    EXPECT_FLOAT_EQ(screen.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(screen.a, 128.0f / 255.0f);
    const glm::vec4 linear = t.Colour("orange");
    EXPECT_FLOAT_EQ(linear.r, 1.0f);
    EXPECT_NEAR(linear.g, 0.2158f, 1e-3f);  // sRGB 128 in linear light
    EXPECT_FLOAT_EQ(linear.a, screen.a);    // alpha is not a light level
    // Loading accepted this entry as an ordinary text; its four digits are refused when it is
    // asked for as a colour.
    EXPECT_THROW(t.ScreenColour("bad"), DataError);
}

TEST(Colour, OneReaderForEveryColourText) {
    for (const char* good : {"#000000", "#FFffFF", "#1c1614", "#ff800080"})
        EXPECT_TRUE(ParseScreenColour(good)) << good;
    // The lengths cover both sides of the two accepted forms: five, seven and nine digits fail
    // where six and eight pass. The rest lack the hash or hold something that is not a hex digit.
    for (const char* bad :
         {"", "#", "ff8000", "#ff800", "#ff80000", "#ff8000800", "#gg8000", "#ff 000", "0xff8000"})
        EXPECT_FALSE(ParseScreenColour(bad)) << bad;
    EXPECT_EQ(*ParseScreenColour("#1C1614"), *ParseScreenColour("#1c1614"));
    // Six digits leave alpha out, and it then reads as fully opaque.
    EXPECT_FLOAT_EQ(ParseScreenColour("#1c1614")->a, 1.0f);
    // Screen to linear and back is the identity on every 8-bit level, alpha untouched.
    for (int level = 0; level < 256; ++level) {
        const glm::vec4 screen(float(level) / 255.0f, 0.0f, 1.0f, 0.5f);
        const glm::vec4 back = LinearToScreen(ScreenToLinear(screen));
        // Neighbouring levels lie about 0.0039 apart, so this tolerance is tight enough to prove
        // that the same level comes back.
        EXPECT_NEAR(back.r, screen.r, 1e-5f) << level;
        EXPECT_FLOAT_EQ(back.a, 0.5f);
    }
    EXPECT_FLOAT_EQ(LinearToScreen({2.0f, -1.0f, 0.0f, 1.0f}).r, 1.0f) << "clamped";

    test::TempDir dir;
    const DataTable t = DataFile::Load(Write(dir,
                                             "levels = [\"#ffffff\", \"#7dff7a\"]\n"
                                             "typo = [\"#ffffff\", \"7dff7a\"]\n"))
                            .root();
    EXPECT_EQ(t.ScreenColours("levels").size(), 2u);
    try {
        // The second entry lacks its hash. One bad entry fails the whole list, and the message
        // counts elements from 0, hence element 1.
        t.ScreenColours("typo");
        ADD_FAILURE() << "a list with a bad colour was read";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("element 1 is not a colour"), std::string::npos)
            << e.what();
    }
}

// Each error names the file, the line and the key.
TEST(DataFile, ErrorsNameFileLineAndKey) {
    test::TempDir dir;
    const auto file = Write(dir, "[Zombie]\nspeed = \"fast\"\nhealth = 1.5\n");
    const DataTable z = DataFile::Load(file).root().Table("Zombie");
    struct Case {
        // The readers capture the table by reference and run later in the loop, so the table must
        // outlive the case list.
        std::function<void()> read;
        std::string expected;
    };
    const std::string f = file.string();
    const std::vector<Case> cases = {
        {[&] { z.Float("speed"); }, f + ":2: key 'Zombie.speed': expected a number, found a text"},
        {[&] { z.Int("health"); },
         f + ":3: key 'Zombie.health': expected an integer, found a number"},
        {[&] { z.Float("armour"); }, f + ":1: key 'Zombie.armour': is missing"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

// TOML spells nan and inf, and a number past the float range becomes inf: none of them is a
// speed, a size or a clip length. Every number reader refuses them where they are written.
TEST(DataFile, NonFiniteNumbersAreRefusedWithFileLineAndKey) {
    test::TempDir dir;
    const auto file = Write(dir, R"(speed = nan
mass = inf
scale = -inf
radius = +nan
length = 1e39
size = [1.0, nan]
offset = [0.0, inf, 2.0]
)");
    const DataTable t = DataFile::Load(file).root();
    const std::string f = file.string();
    struct Case {
        std::function<void()> read;
        std::string expected;
    };
    // A fallback does not excuse a bad value: radius is present, so it is refused and 1.0 is not
    // used. The length 1e39 is finite as a double but above the float maximum of about 3.4e38, and
    // the message shows the number as written rather than inf.
    const std::vector<Case> cases = {
        {[&] { t.Float("speed"); }, f + ":1: key 'speed': expected a finite number, found nan"},
        {[&] { t.PositiveFloat("mass"); },
         f + ":2: key 'mass': expected a finite number, found inf"},
        {[&] { t.NonNegativeFloat("scale"); }, f + ":3: key 'scale': expected a finite number"},
        {[&] { t.Float("radius", 1.0f); }, f + ":4: key 'radius': expected a finite number"},
        {[&] { t.Float("length"); }, f + ":5: key 'length': expected a finite number, found 1e+39"},
        {[&] { t.Vec2("size"); }, f + ":6: key 'size': element 1 is not a finite number (nan)"},
        {[&] { t.Vec3("offset"); }, f + ":7: key 'offset': element 1 is not a finite number (inf)"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const DataError& e) {
            // Just the beginning is compared, since some expected texts stop before the printed
            // value.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.expected)) << e.what();
        }
    }
}

TEST(DataFile, SyntaxErrorsAndMissingFilesAreDataErrors) {
    test::TempDir dir;
    const auto file = Write(dir, "[Zombie]\nspeed = = 3\n");
    try {
        DataFile::Load(file);
        FAIL();
    } catch (const DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
        // The parser's excerpt of the faulty line has to survive in the message, not just the file
        // name.
        EXPECT_NE(what.find(" 2 | speed"), std::string::npos) << what;
    }
    EXPECT_THROW(DataFile::Load(dir / "absent.toml"), DataError);
}

}  // namespace
}  // namespace quarrow
