#pragma once
// Dropped power-ups: no properties; the entity only gives the object a network identity, so its
// creation and destruction reach every peer. A template adds EntityBehaviour<PowerupState>.
#include "netmodel/StateTable.h"

#define QUARROW_POWERUP_STATE(X)

namespace quarrow {
QUARROW_STATE(PowerupState, 19, QUARROW_POWERUP_STATE)
}  // namespace quarrow
