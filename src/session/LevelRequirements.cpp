/*
 * Walks the maps in order to find the first locked one, and records in the settings store whether
 * all are open.
 */
#include "session/LevelRequirements.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "session/LobbyPanel.h"

namespace quarrow {

void LevelRequirements::ComputeLockedMaps() {
    if (!lobbyPanel) return;
    SettingsStore& s = engine().settings();
    // Cleared first, so the early return below leaves it at 0.
    s.SetInt("unlockLevels", 0);
    const std::vector<std::string>& maps = lobbyPanel->maps;
    // With a requirement of 10 and bests of 12, 10 and 4 on maps 0 to 2, map 3 is the first
    // locked.
    for (std::size_t k = 1; k < maps.size(); ++k)
        if (s.GetInt(maps[k - 1] + "Best") < unlockRequirement) {
            startLockedMapsIndex = int(k);
            return;
        }
    s.SetInt("unlockLevels", 1);
    startLockedMapsIndex = int(maps.size()) + 1;
}

void LevelRequirements::CheatUnlockLobbySettings() {
    if (lobbyPanel) {
        startLockedMapsIndex = int(lobbyPanel->maps.size()) + 1;
        lobbyPanel->hardUnlockScore = 0;
        lobbyPanel->nightmareUnlockScore = 0;
        lobbyPanel->unlockNightOnRound = 0;
    }
    Log::Info("Cheat: unlocked lobby settings");
}

}  // namespace quarrow
