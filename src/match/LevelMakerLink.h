#pragma once
// Connects the level maker to the network: it hears PlayerLoadedEvent for it and raises that
// event when this peer has built a shared level. On the level maker's object.
#include "netmodel/GlobalEventListener.h"

namespace quarrow {

class LevelMakerLink : public GlobalEventListener {
public:
    void Awake() override;
    void OnEvent(const PlayerLoadedEvent&) override;
};

}  // namespace quarrow
