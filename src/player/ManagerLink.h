#pragma once
// Finds the match manager (the object tagged "InGameManager") once and keeps a reference that
// goes null with the object, so a player that outlives its scene never reads a dead manager.
#include "platform/core/Engine.h"

namespace quarrow {

class InGameManager;

class ManagerLink {
public:
    // The manager, or null in a scene without one (tests, the showroom).
    InGameManager* Get(Engine& engine);

private:
    ObjectRef object_;
};

}  // namespace quarrow
