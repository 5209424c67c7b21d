/*
 * Describes a player's replicated state as one table, from which QUARROW_STATE generates the
 * class: a getter and setter for each value, an indexed view for the weapon records, and a fire
 * method, frame getter and callback for each trigger. Row order sets the field numbers, so
 * inserting or moving a row renumbers those after it.
 */
#pragma once
// One per player; written by that player's peer.
#include "netmodel/WeaponSlot.h"

// clang-format off
#define QUARROW_PLAYER_STATE(X)                                                     \
    X(Value,   Transform,  PlayerTransform,       0,  Interpolate(10.0f))           \
    X(Records, WeaponSlot, WeaponArray,           13, Plain())                      \
    X(Value,   Int,        ActiveWeapon,          0,  Plain())                      \
    X(Trigger, Trigger,    Shoot,                 0,  AnimatorTrigger("Shoot"))     \
    X(Value,   Float,      PlayerHealth,          0,  Plain())                      \
    X(Value,   Int,        animationState,        0,  Plain()) /* 0 idle, 1 walking, 2 knife */ \
    X(Value,   String,     username,              0,  Plain())                      \
    X(Value,   Float,      costume,               0,  Plain()) /* reserved */       \
    X(Value,   Float,      ShieldHealth,          0,  Plain())                      \
    X(Trigger, Trigger,    GotPowerup,            0,  Plain()) /* reserved */       \
    X(Trigger, Trigger,    StartDeath,            0,  Plain())                      \
    X(Trigger, Trigger,    FinishedDeathAnim,     0,  Plain())                      \
    X(Value,   Bool,       IsDying,               0,  Plain())                      \
    X(Value,   Bool,       IsDead,                0,  Plain())                      \
    X(Value,   Bool,       PlayingKnifeAnimation, 0,  Plain())                      \
    X(Value,   Int,        PlayerCostume,         0,  Plain())                      \
    X(Value,   Int,        Score,                 0,  Plain())                      \
    X(Value,   Int,        NumKills,              0,  Plain())                      \
    X(Value,   Int,        Money,                 0,  Plain())                      \
    X(Value,   Int,        Deaths,                0,  Plain())
// clang-format on

namespace quarrow {
// Field numbers count rows, not elements: ActiveWeapon is field 2 although the WeaponArray row
// before it holds 13 records, and Base() turns that number into a property index. The 20 must
// equal the one given to QUARROW_DEFINE_STATE, which asserts it.
QUARROW_STATE(PlayerState, 20, QUARROW_PLAYER_STATE)
}  // namespace quarrow
