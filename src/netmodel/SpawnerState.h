#pragma once
// One per game; written by the host.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_SPAWNER_STATE(X)                                       \
    X(Value, Int, enemiesThisRound, 0, Plain()) /* reserved */         \
    X(Value, Int, enemiesLeft,      0, Plain())                        \
    X(Value, Int, CurrentRound,     0, Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(SpawnerState, 17, QUARROW_SPAWNER_STATE)
}  // namespace quarrow
