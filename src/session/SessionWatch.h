#pragma once
// The session seen from the game scene: logs who plays as players come and go ("Players in the
// game: Ann, Bob"), and when the host leaves takes a client back to the menu (the pause menu's
// way back), where the menu tells the player why; a host that loses the relay is told so.
#include <string>
#include <vector>

#include "netmodel/GlobalEventListener.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class InGameManager;

class SessionWatch : public GlobalEventListener {
public:
    void Update() override;
    void OnDisconnected(const Connection& connection, const std::string& reason) override;
    // The host is told on screen that it now plays alone.
    void OnRelayLost(const std::string& reason) override;

    static constexpr const char* kRelayLostText = "Lost the relay: you play on alone";

private:
    // Running state, per game scene: the manager once found (searching every object each tick
    // is too dear), and the names last logged.
    ComponentRef<InGameManager> manager_;
    std::vector<std::string> players_;
};

}  // namespace quarrow
