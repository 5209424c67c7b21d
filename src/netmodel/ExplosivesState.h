#pragma once
// Grenades, launched grenades, mines, rockets: local objects on every peer.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_EXPLOSIVES_STATE(X)                                    \
    X(Value, Transform, ExplosiveTransform, 0, Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(ExplosivesState, 21, QUARROW_EXPLOSIVES_STATE)
}  // namespace quarrow
