#pragma once
// One per placed sentry gun or barricade; written by the host.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_ITEM_STATE(X)                                          \
    X(Value, Transform, Transform,         0, Plain()) /* not interpolated */ \
    X(Value, Float,     ItemHealth,        0, Plain())                 \
    X(Value, String,    Name,              0, Plain()) /* "Barricade " + the placer's name */ \
    X(Value, Float,     SentryGunFireRate, 0, Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(ItemState, 14, QUARROW_ITEM_STATE)
}  // namespace quarrow
