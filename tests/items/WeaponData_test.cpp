/*
 * Loads the shipped weapon list through the real loader, then feeds the loader damaged copies of
 * it. A damaged copy is the shipped text with a small replacement, written to a temporary folder,
 * so each refusal can be traced to that one change. The shipped file itself is only read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "items/ItemData.h"
#include "items/WeaponData.h"
#include "platform/data/DataFile.h"
#include "support/TempDir.h"

namespace quarrow::test {
namespace {

std::string Shipped(const char* name) {
    std::ifstream in(DataPath(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WeaponData, TheShippedListHasTheTwelveWeaponsPistolFirstWithAPriceRowEach) {
    const WeaponsData d = LoadWeaponsData(DataPath("weapons.toml"));
    ASSERT_EQ(d.weapons.size(), std::size(kWeaponNames));
    EXPECT_EQ(d.weapons[0].weapon.name, "Pistol");
    EXPECT_TRUE(d.weapons[0].weapon.unlocked);
    for (const char* name : kWeaponNames) {
        const auto it = std::find_if(d.weapons.begin(), d.weapons.end(),
                                     [&](const auto& w) { return w.weapon.name == name; });
        EXPECT_NE(it, d.weapons.end()) << name;
    }
    ASSERT_EQ(d.storeEntries.size(), d.weapons.size());
    // Price rows must come in the same order as the weapons, not merely exist, since both lists
    // are compared index by index.
    for (std::size_t i = 0; i < d.weapons.size(); ++i)
        EXPECT_EQ(d.storeEntries[i].weaponName, d.weapons[i].weapon.name);
    EXPECT_NO_THROW(LoadItemsData(DataPath("items.toml")));
}

TEST(WeaponData, ABrokenListIsRefusedWithWhereAndWhy) {
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"name = \"Pistol\"", "name = \"Pistole\"", "is not one of the twelve weapon names"},
        {"name = \"Knife\"", "name = \"Pistol\"", "is listed twice"},
        {"rate = 3.0", "rate = 0.0", "key 'weapons[0].rate': must be above 0"},
        {"flash = \"MuzzleFlash\"", "flash = \"Sparkles\"", "expected one of MuzzleFlash"},
        {"\"Rifle\" = { weapon = 800", "\"Rifel\" = { weapon = 800", "not in the weapon list"},
        {"max_money = 41", "max_money = 10", "must be above min_money"},
        {"colour = \"#5a5d63\"", "colour = \"#5a5d6\"", "expected a colour"},
    };
    TempDir dir;
    const std::string shipped = Shipped("weapons.toml");
    for (const Case& c : cases) {
        std::string text = shipped;
        const std::size_t at = text.find(c.from);
        // The text to be replaced must still be in the shipped file. When the data is edited and a
        // snippet is gone, the case stops here and names it; the replace below would throw on such
        // a position. Change the snippet together with the data.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(dir / "weapons.toml") << text;
        try {
            LoadWeaponsData(dir / "weapons.toml");
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message has to name the file followed by a colon, as well as the reason checked
            // above.
            EXPECT_NE(std::string(e.what()).find("weapons.toml:"), std::string::npos) << e.what();
        }
    }
}

TEST(WeaponData, TheFirstWeaponMustBeThePistol) {
    TempDir dir;
    std::string text = Shipped("weapons.toml");
    // Swap the names of the first two entries.
    text.replace(text.find("name = \"Pistol\""), 15, "name = \"@\"");
    // The placeholder from the step before is needed: if the first entry were renamed to Knife at
    // once, this search would find that entry instead of the second one.
    text.replace(text.find("name = \"Knife\""), 14, "name = \"Pistol\"");
    text.replace(text.find("name = \"@\""), 10, "name = \"Knife\"");
    std::ofstream(dir / "weapons.toml") << text;
    EXPECT_THROW(
        {
            try {
                LoadWeaponsData(dir / "weapons.toml");
            } catch (const DataError& e) {
                EXPECT_NE(std::string(e.what()).find("the first weapon must be the"),
                          std::string::npos);
                // Thrown on so that the surrounding EXPECT_THROW still sees the error after its
                // message has been checked.
                throw;
            }
        },
        DataError);
}

}  // namespace
}  // namespace quarrow::test
