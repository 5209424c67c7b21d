/*
 * Checks how stored statistics turn into costume unlocks and into the text shown on a costume's
 * card. Each rule test fills an in-memory store, wraps it with the weapon list, costume list and
 * thresholds in a context, and passes that with the requirements to TryUnlockCharacter, whose
 * verdict holds the overall result and one line per requirement. The shipped character data is
 * then loaded to see that its names and store address hold up. The last test covers which
 * addresses count as web pages and when a stored one replaces the fallback.
 */
#include "progression/UnlockRules.h"

#include <gtest/gtest.h>

#include "platform/data/DataFile.h"
#include "platform/settings/MemorySettingsStore.h"
#include "progression/StorePage.h"

namespace quarrow {
namespace {

// Twelve names, two more than the ten that the all-weapons requirement asks for, which leaves room
// to test that ten are enough. Each name with "Kills" appended is a settings key, so the spelling
// matters.
const std::vector<std::string> kWeapons{
    "Knife",           "Pistol",  "SMG",  "Shotgun",    "Rifle",    "LMG", "Grenade Launcher",
    "Rocket Launcher", "Grenade", "Mine", "Sentry Gun", "Barricade"};
const std::vector<std::string> kCostumes{"Kratman", "Kraty", "Doctor", "Ninja"};

// One row of the table below: what is stored, the single requirement judged against it, and the
// expected verdict and card text. The rows fill the fields by position, so their order must stay;
// link comes last with a default because one row alone expects it to be true.
struct Case {
    const char* label;
    std::vector<std::pair<std::string, int>> stored;
    UnlockRequirements requirement;
    bool met;
    const char* line;
    bool link = false;
};

void Store(MemorySettingsStore& s, const std::vector<std::pair<std::string, int>>& values) {
    for (const auto& [key, value] : values) s.SetInt(key, value);
}

// Gives the first weapons in kWeapons the same number of kills and leaves the rest without a key.
// The count must not exceed the size of kWeapons, since the index is not checked.
std::vector<std::pair<std::string, int>> WeaponKills(int weapons, int kills) {
    std::vector<std::pair<std::string, int>> v;
    for (int i = 0; i < weapons; ++i) v.emplace_back(kWeapons[std::size_t(i)] + "Kills", kills);
    return v;
}

// Every kind of requirement, met and not, with the line its card shows. The costume is "Ninja".
TEST(UnlockRules, EachKindOfRequirementIsMetAtItsThresholdAndWritesItsLine) {
    // Two costumes with 100 kills each satisfy the "multiCharacterKillsDoctor" rows, and 1,500
    // kills is the mark for the "multiCharacterKillsGB" rows, which is why those requirements
    // carry an amount of 0. Kratman at 100 and Doctor at 99 therefore give 1/2. With four costumes
    // listed the second kind needs 3, so 1,500 and 1,499 give 1/3.
    const UnlockThresholds thresholds{2, 100, 1500};
    // A met requirement shows its target alone, an unmet count adds the progress. For weapons the
    // progress is how many have reached the amount, not a sum of kills: nine weapons at 250 read
    // 9/10 when 250 is asked and 0/10 when 1,000 is asked. "Found" is joined to the costume's
    // name, so for Ninja the key read is "NinjaFound".
    const std::vector<Case> cases = {
        {"a single deed shows its description alone, met",
         {{"playWithFriend", 1}},
         {"playWithFriend", "Play with a friend", 1},
         true,
         "Play with a friend"},
        {"a single deed shows its description alone, unmet",
         {},
         {"playWithFriend", "Play with a friend", 1},
         false,
         "Play with a friend"},
        {"met: the threshold, grouped",
         {{"totalKills", 1234}},
         {"totalKills", "Zombie kills", 500},
         true,
         "Zombie kills: 500"},
        {"unmet: the count so far and the threshold",
         {{"totalKills", 321}},
         {"totalKills", "Zombie kills", 500},
         false,
         "Zombie kills: 321 / 500"},
        {"thousands grouped",
         {{"moneySpent", 1500}},
         {"moneySpent", "Money spent", 100000},
         false,
         "Money spent: 1,500 / 100,000"},
        {"exactly at the threshold",
         {{"highestRound", 10}},
         {"highestRound", "Reach round", 10},
         true,
         "Reach round: 10"},
        {"found: exactly 1",
         {{"NinjaFound", 1}},
         {"Found", "Find the Ninja", 1},
         true,
         "Find the Ninja"},
        {"found: 2 is not 1",
         {{"NinjaFound", 2}},
         {"Found", "Find the Ninja", 1},
         false,
         "Find the Ninja"},
        {"found: another costume's flag does not count",
         {{"DoctorFound", 1}},
         {"Found", "Find the Ninja", 1},
         false,
         "Find the Ninja"},
        {"all weapons: 10 of 12 is enough",
         WeaponKills(10, 250),
         {"allWeaponKills", "", 250},
         true,
         "Get 250 Kills with Every Weapon"},
        {"all weapons: 9 of 12 is not",
         WeaponKills(9, 250),
         {"allWeaponKills", "", 1000},
         false,
         "Get 1,000 Kills with Every Weapon: 0/10"},
        {"all weapons: counts those at the amount",
         WeaponKills(9, 250),
         {"allWeaponKills", "", 250},
         false,
         "Get 250 Kills with Every Weapon: 9/10"},
        {"rating done", {{"rateUs", 1}}, {"rateUs", "", 1}, true, "Rate Quarrow"},
        {"rating not done: the link", {}, {"rateUs", "", 1}, false, "Rate Quarrow", true},
        {"team kills met", {{"teamkills", 12}}, {"teamkills", "", 10}, true, "Team Kills: 10"},
        {"team kills unmet",
         {{"teamkills", 3}},
         {"teamkills", "", 10},
         false,
         "Team Kills: 3 / 10"},
        {"several costumes: enough of them",
         {{"KratmanKills", 100}, {"DoctorKills", 140}},
         {"multiCharacterKillsDoctor", "", 0},
         true,
         "Get 100 kills with 2 different characters"},
        {"several costumes: too few",
         {{"KratmanKills", 100}, {"DoctorKills", 99}},
         {"multiCharacterKillsDoctor", "", 0},
         false,
         "Get 100 kills with 2 different characters: 1/2"},
        {"every other costume",
         {{"KratmanKills", 1500}, {"KratyKills", 1500}, {"NinjaKills", 2000}},
         {"multiCharacterKillsGB", "", 0},
         true,
         "Get 1,500 kills with every character"},
        {"every other costume, one short",
         {{"KratmanKills", 1500}, {"KratyKills", 1499}},
         {"multiCharacterKillsGB", "", 0},
         false,
         "Get 1,500 kills with every character: 1/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new store for each row, so that kills or flags from an earlier row cannot satisfy a
        // later one.
        MemorySettingsStore s;
        Store(s, c.stored);
        const UnlockContext context{s, kWeapons, kCostumes, thresholds};
        const CostumeVerdict v = TryUnlockCharacter("Ninja", {c.requirement}, context);
        EXPECT_EQ(v.unlocked, c.met);
        // Must stop the test when the count is wrong, because the checks after it index lines[0].
        ASSERT_EQ(v.lines.size(), 1u);
        EXPECT_EQ(v.lines[0].met, c.met);
        EXPECT_EQ(v.lines[0].text, c.line);
        EXPECT_EQ(v.lines[0].link, c.link);
    }
}

TEST(UnlockRules, EveryRequirementMustBeMetAndNoneMeansOpen) {
    MemorySettingsStore s;
    // The context refers to the store and does not copy it: the round written further down changes
    // the verdict without a new context being built.
    const UnlockContext context{s, kWeapons, kCostumes, {}};
    EXPECT_TRUE(TryUnlockCharacter("Kratman", {}, context).unlocked);
    s.SetInt("gamesPlayed", 60);
    const std::vector<UnlockRequirements> two{{"gamesPlayed", "Games played", 50},
                                              {"highestRound", "Reach round", 10}};
    // 60 games pass the mark of 50, but no round is stored yet, so one line is met and the costume
    // stays locked. Both lines come back in the order of the requirements, which lets a card show
    // what is still missing.
    const CostumeVerdict half = TryUnlockCharacter("Kraty", two, context);
    EXPECT_FALSE(half.unlocked);
    ASSERT_EQ(half.lines.size(), 2u);
    EXPECT_TRUE(half.lines[0].met);
    EXPECT_FALSE(half.lines[1].met);
    s.SetInt("highestRound", 10);
    EXPECT_TRUE(TryUnlockCharacter("Kraty", two, context).unlocked);
}

TEST(UnlockRules, TheGameDataNamesRealCostumesAndRefusesBadRequirements) {
    const DataFile file = DataFile::Load(DataPath("characters.toml"));
    const std::vector<std::string> names{
        "Kratman", "Kraty",        "Golden Kratman",  "Golden Kraty", "Doctor",
        "Rokrat",  "Sgt. Kratton", "Hazkrat Suitman", "Lumberjack",   "Ninja",
        "Sailor",  "Cop",          "Astronaut",       "Cosmonaut",    "Banker",
        "Swat",    "Gangsta",      "Mafia",           "Spetsnaz"};
    // The names passed in are the costumes the data may refer to, so a costume added to the data
    // file has to be added to this list too.
    const UnlockData data = LoadUnlockData(file.root(), names);
    EXPECT_TRUE(RequirementsOf(data, "Kratman").empty());
    // Rokrat is unlocked by rating the game, and an unmet rating line is the one that carries a
    // link, so the store address checked next has to be usable.
    EXPECT_EQ(RequirementsOf(data, "Rokrat").at(0).name, "rateUs");
    EXPECT_TRUE(IsWebAddress(data.storePageUrl));
    EXPECT_THROW(LoadUnlockData(file.root(), {"Kratman"}), DataError);  // costumes unknown here
}

TEST(StorePage, OnlyPlainWebAddressesReachTheBrowser) {
    EXPECT_TRUE(IsWebAddress("https://example.org/game"));
    // Covers an empty text, a scheme with no host, something a program could take for an option,
    // schemes other than the web's, and a space or line break inside an otherwise good address.
    for (const char* bad : {"", "https://", "--help", "file:///etc/passwd", "javascript:alert(1)",
                            "https://a b", "https://x\n--new-window"})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
    MemorySettingsStore s;
    // Nothing is stored yet, so the fallback is used. A stored value that fails the address check
    // is passed over in the same way, and one that passes it takes precedence.
    EXPECT_EQ(StorePageUrl(s, "https://fallback.example"), "https://fallback.example");
    s.SetString(kStorePageKey, "-x");
    EXPECT_EQ(StorePageUrl(s, "https://fallback.example"), "https://fallback.example");
    s.SetString(kStorePageKey, "https://store.example/q");
    EXPECT_EQ(StorePageUrl(s, "https://fallback.example"), "https://store.example/q");
}

}  // namespace
}  // namespace quarrow
