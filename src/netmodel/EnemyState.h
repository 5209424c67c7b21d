#pragma once
// One per enemy; written by the host.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_ENEMY_STATE(X)                                         \
    X(Value, Transform, EnemyTransform, 0, Interpolate(10.0f))         \
    X(Value, Float,     EnemyHealth,    0, Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(EnemyState, 16, QUARROW_ENEMY_STATE)
}  // namespace quarrow
