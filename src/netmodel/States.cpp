// The single definition point of every state type's schema (from the tables in the headers).
#include "netmodel/EnemyState.h"
#include "netmodel/ExplosivesState.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/ItemState.h"
#include "netmodel/LobbyState.h"
#include "netmodel/ObstacleState.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PowerupState.h"
#include "netmodel/SpawnerState.h"

namespace quarrow {

// Pairs each state or record type with a number and a field table, the table being a macro that
// applies X to one field after another. The numbers 13 to 22 are all different. WeaponSlot's
// number and table appear again in WeaponSlot.h, so a change to either belongs in both places.
QUARROW_DEFINE_RECORD(WeaponSlot, 22, QUARROW_WEAPON_SLOT)
QUARROW_DEFINE_STATE(LobbyState, 13, QUARROW_LOBBY_STATE)
QUARROW_DEFINE_STATE(ItemState, 14, QUARROW_ITEM_STATE)
QUARROW_DEFINE_STATE(GlobalDataState, 15, QUARROW_GLOBAL_DATA_STATE)
QUARROW_DEFINE_STATE(EnemyState, 16, QUARROW_ENEMY_STATE)
QUARROW_DEFINE_STATE(SpawnerState, 17, QUARROW_SPAWNER_STATE)
QUARROW_DEFINE_STATE(ObstacleState, 18, QUARROW_OBSTACLE_STATE)
QUARROW_DEFINE_STATE(PowerupState, 19, QUARROW_POWERUP_STATE)
QUARROW_DEFINE_STATE(PlayerState, 20, QUARROW_PLAYER_STATE)
QUARROW_DEFINE_STATE(ExplosivesState, 21, QUARROW_EXPLOSIVES_STATE)

}  // namespace quarrow
