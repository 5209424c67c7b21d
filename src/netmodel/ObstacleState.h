#pragma once
// Map obstacles: local objects on every peer.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_OBSTACLE_STATE(X)                                      \
    X(Value, Transform, ObstacleTransform, 0, Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(ObstacleState, 18, QUARROW_OBSTACLE_STATE)
}  // namespace quarrow
