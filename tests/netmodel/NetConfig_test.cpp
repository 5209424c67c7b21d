/*
 * Writes small TOML texts to a temporary directory, loads their net table and checks the resulting
 * settings, or the error raised for a value out of range.
 */
#include "net/NetConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/DataFile.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

DataTable Load(test::TempDir& dir, const std::string& text) {
    const auto file = dir / "net.toml";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(file) << text;
    return DataFile::Load(file).root().Table("net");
}

TEST(NetConfig, ReadsItsTableAndKeepsDefaultsForMissingKeys) {
    test::TempDir dir;
    const NetConfig c =
        LoadNetConfig(Load(dir, "[net]\nsendIntervalTicks = 3\ninterpolationDelay = 0.15\n"));
    EXPECT_EQ(c.sendIntervalTicks, 3);
    // The expected value is 0.15 rounded to float and then widened, which differs from the double
    // 0.15.
    EXPECT_DOUBLE_EQ(c.interpolationDelay, 0.15f);
    EXPECT_EQ(c.maxClients, NetConfig().maxClients);
}

TEST(NetConfig, RefusesValuesOutOfRangeNamingTheKey) {
    test::TempDir dir;
    try {
        LoadNetConfig(Load(dir, "[net]\nmaxClients = 9\n"));
        FAIL() << "accepted nine clients";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("maxClients"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("between 0 and 3"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarrow
