#pragma once
// The fixed maps unlock one after another: a map opens once the round reached on the map before
// it is at least unlockRequirement. Computed when the lobby panel is created; the random map
// (index 0) is always open. On the lobby panel's object.
#include "platform/core/Component.h"

namespace quarrow {

class LobbyPanel;

class LevelRequirements : public Component {
public:
    // Scene data.
    LobbyPanel* lobbyPanel = nullptr;
    int unlockRequirement = 0;
    // Computed: the index of the first locked map (the number of maps + 1 when none is).
    int startLockedMapsIndex = 1;

    void Awake() override { ComputeLockedMaps(); }
    void ComputeLockedMaps();
    // Development only: every lobby setting open until the menu loads again.
    void CheatUnlockLobbySettings();
};

}  // namespace quarrow
