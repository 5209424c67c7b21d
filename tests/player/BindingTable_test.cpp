/*
 * Checks how key bindings are written to the "controls" setting as text and read back. The text is
 * a run of name and key pairs parted by blanks, which loadControls turns into a BindingTable and
 * SaveControls writes out again. Nothing stored gives an empty table, while damaged text gives
 * what can be used, filled up from the defaults. The last test feeds in random text to check that
 * a loaded table is complete and survives another round.
 */
#include "player/BindingTable.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Log.h"
#include "platform/input/Key.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow {
namespace {

// Sixteen pairs in the order of the default table, with a blank after the last one as well; the
// comparison is exact.
const char* kDefaultText =
    "leftP1 A rightP1 D upP1 W downP1 S leftP2 LeftArrow rightP2 RightArrow upP2 UpArrow downP2 "
    "DownArrow shootP1 Space nextP1 B buyP1 C shootP2 Slash nextP2 Period buyP2 M previousP1 V "
    "previousP2 Comma ";

// Takes any key name but one, so these tests can show a refused key without relying on the real
// keyboard names.
bool AnyKey(std::string_view k) {
    return k != "NotAKey";
}

TEST(BindingTable, DefaultsSerialiseToTheStoredText) {
    MemorySettingsStore s;
    EXPECT_TRUE(Tools::loadControls(s, AnyKey).empty());
    Tools::SaveControls(s, BindingTable::Defaults());
    EXPECT_EQ(s.GetString("controls"), kDefaultText);
    // The label drops the player suffix and starts with a capital.
    EXPECT_EQ(BindingLabel("shootP1"), "Shoot: ");
}

TEST(BindingTable, ExtraBlanksAndAMissingFinalBlankReadTheSame) {
    for (const char* text :
         {"upP1 W  shootP1 Return", "upP1 W shootP1 Return ", "  upP1   W shootP1 Return  "}) {
        MemorySettingsStore s;
        s.SetString("controls", text);
        const BindingTable t = Tools::loadControls(s, AnyKey);
        ASSERT_FALSE(t.empty()) << text;
        // The defaults begin with leftP1, so upP1 in first place shows that the order comes from
        // the stored text.
        EXPECT_EQ(t.entries()[0], (std::pair<std::string, std::string>{"upP1", "W"})) << text;
        EXPECT_EQ(t.entries()[1], (std::pair<std::string, std::string>{"shootP1", "Return"}));
        EXPECT_EQ(t.Key("shootP1"), "Return");
    }
}

TEST(BindingTable, AChangedBindingKeepsItsPlaceAndTwoNamesMayShareAKey) {
    MemorySettingsStore s;
    BindingTable t = BindingTable::Defaults();
    t.Set("shootP1", "Return");
    t.Set("nextP1", "Return");
    Tools::SaveControls(s, t);
    const BindingTable back = Tools::loadControls(s, AnyKey);
    // shootP1 is the ninth default pair, hence index 8, before and after the change.
    EXPECT_EQ(back.entries()[8].first, "shootP1");
    EXPECT_EQ(back.Key("shootP1"), "Return");
    EXPECT_EQ(back.Key("nextP1"), "Return");
    EXPECT_EQ(back.Serialise(), t.Serialise());
}

TEST(BindingTable, AMalformedTextLoadsWhatItCanAndFillsTheRest) {
    MemorySettingsStore s;
    // Read in pairs this is an unknown key, a good binding, a repeated name and a name without a
    // key. The three bad ones account for the three log lines expected below.
    s.SetString("controls", "upP1 NotAKey shootP1 Return shootP1 X downP1");
    LogCapture log;
    const BindingTable t = Tools::loadControls(s, AnyKey);
    EXPECT_EQ(t.Key("shootP1"), "Return");  // the first of two is kept
    EXPECT_EQ(t.Key("upP1"), "W");          // unknown key: default
    EXPECT_EQ(t.Key("downP1"), "S");        // lone piece dropped: default
    EXPECT_EQ(t.entries().size(), 16u);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(BindingTable().Key("buyP1"), "C");  // lookups fall back to the defaults
}

}  // namespace
}  // namespace quarrow

namespace quarrow {
namespace {

// Any stored text at all: the loader never fails, and what it loads is a whole table (every name
// once, every key a key of the keyboard) that survives being stored and read again unchanged.
TEST(BindingTable, AnyStoredTextLoadsAWholeTableThatRoundTrips) {
    // Besides good names and keys there are an unknown key, a name in the wrong case, an unknown
    // name, blanks, a tab and a letter outside ASCII.
    const std::vector<std::string> words = {"upP1",       "downP1",   "shootP1",   "buyP2", "A",
                                            "Space",      "Return",   "NotAKey",   "upp1",  "",
                                            " ",          "\t",       "LeftArrow", "Comma", "ü",
                                            "previousP2", "extraName"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::uint64_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps by definition. The low bits of such a generator repeat after
        // short cycles, so just the top 31 are used.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return std::size_t(seed >> 33);
    };
    const BindingTable defaults = BindingTable::Defaults();
    // Thousands of damaged texts would otherwise flood the output with warnings; printing is
    // turned on again after the loop.
    Log::SetPrintEnabled(false);
    for (int run = 0; run < 3000; ++run) {
        std::string text;
        const std::size_t n = next() % 24;
        for (std::size_t i = 0; i < n; ++i) {
            text += words[next() % words.size()];
            text += next() % 5 == 0 ? "  " : " ";
        }
        MemorySettingsStore s;
        s.SetString("controls", text);
        // No key check is passed here, so the loader's own is used and KeyFromName has to agree
        // with it.
        const BindingTable t = Tools::loadControls(s);
        if (t.empty()) continue;
        std::set<std::string> names;
        for (const auto& [name, key] : t.entries()) {
            // insert reports false for a name already in the set, which would mean a duplicate
            // entry.
            EXPECT_TRUE(names.insert(name).second) << text;
            EXPECT_TRUE(KeyFromName(key).has_value()) << text;
        }
        for (const auto& [name, key] : defaults.entries()) EXPECT_TRUE(t.Has(name)) << text;
        Tools::SaveControls(s, t);
        EXPECT_EQ(Tools::loadControls(s).entries(), t.entries()) << text;
    }
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow
