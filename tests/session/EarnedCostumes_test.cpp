// The costumes a player has earned, as the lobby offers them: the characters screen evaluates
// the unlock rules when the menu starts, and the lobby's costume arrows read the result.
#include <gtest/gtest.h>

#include "platform/settings/SettingsStore.h"
#include "session/LobbyCallbacks.h"
#include "session/SessionWorld.h"

namespace quarrow::test {
namespace {

TEST(EarnedCostumes, TheLobbyOffersTheCostumesTheStatisticsHaveEarnedAndSkipsTheRest) {
    SessionWorld world;
    Player& host = world.Add("Ann", 1);  // Kraty, owned from the start
    SettingsStore& store = host.engine->settings();
    store.SetInt("highestRound", 10);  // earns the Sailor (costume 10), and nothing between
    world.Host(host, "Friday");
    host.lobby()->ChangeCostume(+1);
    EXPECT_EQ(store.GetInt("playerCostume"), 10);
    host.lobby()->ChangeCostume(+1);
    EXPECT_EQ(store.GetInt("playerCostume"), 0);  // the rest are locked: round to Kratman
    host.lobby()->ChangeCostume(-1);
    EXPECT_EQ(store.GetInt("playerCostume"), 10);
}

}  // namespace
}  // namespace quarrow::test
