#pragma once
// One per session; written by the host. Four roster rows: the host and at most three clients.
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_LOBBY_STATE(X)                                         \
    X(Value, Int,    numPlayers,  0, Plain()) /* also the next free roster row */ \
    X(Value, Int,    activeMap,   0, Plain())                          \
    X(Array, String, usernames,   4, Plain())                          \
    X(Value, Float,  NewProperty, 0, Plain()) /* reserved */           \
    X(Array, Int,    costumes,    4, Plain())                          \
    X(Value, Int,    difficulty,  0, Plain())                          \
    X(Value, Int,    time,        0, Plain())
// clang-format on

namespace quarrow {
QUARROW_STATE(LobbyState, 13, QUARROW_LOBBY_STATE)
}  // namespace quarrow
