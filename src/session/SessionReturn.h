#pragma once
// In the game scene: when the host leaves, a client goes back to the menu (the pause menu's way
// back) and the menu tells the player why.
#include "netmodel/GlobalEventListener.h"

namespace quarrow {

class SessionReturn : public GlobalEventListener {
public:
    void OnDisconnected(const Connection& connection, const std::string& reason) override;
};

}  // namespace quarrow
