#pragma once
// The nested record of PlayerState.WeaponArray: slot i describes weapon i of the weapon list.
// Its fields are properties of the owning PlayerState ("WeaponArray[i].WeaponAmmo").
#include "netmodel/StateTable.h"

// clang-format off
#define QUARROW_WEAPON_SLOT(X)                                   \
    X(Value, Int,    WeaponInt,    0, Plain()) /* its own index in the weapon list */ \
    X(Value, Int,    WeaponAmmo,   0, Plain()) /* ammunition (placeables: items) left */ \
    X(Value, String, WeaponName,   0, Plain()) /* "Pistol", "Sentry Gun", ... */ \
    X(Value, Int,    WeaponLevel,  0, Plain()) /* upgrade level, 1 after a reset */ \
    X(Value, Float,  WeaponDamage, 0, Plain()) /* damage per hit */ \
    X(Value, Float,  RateOfFire,   0, Plain())
// clang-format on

namespace quarrow {
QUARROW_RECORD(WeaponSlot, 22, QUARROW_WEAPON_SLOT)
}  // namespace quarrow
