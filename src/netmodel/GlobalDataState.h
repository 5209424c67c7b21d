#pragma once
// One per game; written by the host: the random level as text rows, and the placed items.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_GLOBAL_DATA_STATE(X)                                   \
    X(Array, String, virtualLevelArray, 100, Plain())                  \
    X(Value, Bool,   levelIsReady,      0,   Plain())                  \
    X(Value, Int,    playersLoadedIn,   0,   Plain())                  \
    X(Array, Vector, placedItems,       100, Plain())                  \
    X(Value, Int,    nPlacedItems,      0,   Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(GlobalDataState, 15, QUARROW_GLOBAL_DATA_STATE)
}  // namespace quarrow
