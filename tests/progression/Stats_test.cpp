/*
 * Runs the statistics code against an in-memory settings store, so each test starts empty and sees
 * only the keys it writes. Set-up must fill in absent keys, keep stored values and rebuild the
 * sums derived from them; the write helpers must neither overflow nor lower a record.
 */
#include "progression/Stats.h"

#include <gtest/gtest.h>

#include "platform/settings/MemorySettingsStore.h"
#include "progression/StatWrites.h"

namespace quarrow {
namespace {

stats::Catalogues Lists() {
    return {{"Kratman", "Kraty", "Golden Kraty"},
            {"Pistol", "Knife", "SMG", "Grenade Launcher"},
            {"Random", "Ruins"}};
}

TEST(Stats, AFreshInstallGetsEveryKeyWithItsDefault) {
    MemorySettingsStore s;
    stats::InitialiseKeys(s, Lists());
    for (const char* key : {"totalScore", "highestRoundNightmare", "unlockLevels", "PistolKills",
                            "Grenade LauncherKills", "RandomBest", "RuinsBestNight",
                            "Golden KratyKills", "Golden KratyFound", "playerCostume", "lastMap"}) {
        EXPECT_TRUE(s.HasKey(key)) << key;
        // The fallback of -1 differs from the expected 0, so a missing key cannot pass for a
        // stored zero.
        EXPECT_EQ(s.GetInt(key, -1), 0) << key;
    }
    EXPECT_EQ(s.GetInt("lastDifficulty"), 1);
    EXPECT_EQ(s.GetInt("KratmanFound"), 1);
    EXPECT_EQ(s.GetInt("KratyFound"), 1);
}

TEST(Stats, KeepsStoredValuesAndRecomputesTheAggregates) {
    MemorySettingsStore s;
    s.SetInt("totalKills", 77);
    s.SetInt("lastDifficulty", 3);
    s.SetInt("PistolKills", 5);
    s.SetInt("SMGKills", 6);
    s.SetInt("Grenade LauncherKills", 2);
    s.SetInt("MineKills", 1);
    s.SetInt("projectileKills", 999);  // a drifted aggregate is corrected
    // Runs after the writes, as it would on a later start. Pistol 5 and SMG 6 give 11 in place of
    // 999; Grenade Launcher 2 and Mine 1 give 3.
    stats::InitialiseKeys(s, Lists());
    EXPECT_EQ(s.GetInt("totalKills"), 77);
    EXPECT_EQ(s.GetInt("lastDifficulty"), 3);
    EXPECT_EQ(s.GetInt("projectileKills"), 11);
    EXPECT_EQ(s.GetInt("explosiveKills"), 3);
}

TEST(StatWrites, AddSaturatesAndRaiseOnlyGoesUp) {
    MemorySettingsStore s;
    AddStat(s, "totalScore", 2147483000);
    // The plain sum, 2147488000, does not fit a 32-bit int, so the total stops at 2147483647.
    AddStat(s, "totalScore", 5000);
    EXPECT_EQ(s.GetInt("totalScore"), 2147483647);
    AddStat(s, "totalScore", 1);
    EXPECT_EQ(s.GetInt("totalScore"), 2147483647);
    EXPECT_TRUE(RaiseStat(s, "highestRound", 4));
    EXPECT_FALSE(RaiseStat(s, "highestRound", 4));
    EXPECT_FALSE(RaiseStat(s, "highestRound", 2));
    EXPECT_EQ(s.GetInt("highestRound"), 4);
}

}  // namespace
}  // namespace quarrow
