/*
 * Declares the event classes from two layers of macros: a field list per event, and a master list
 * pairing each class with its number, listener interface and field list. The master list takes a
 * macro that receives those four arguments, so declaration, dispatch and creation by number all
 * come from the same rows. A field list yields both the members and the order in which VisitFields
 * visits them, so changing that order changes what peers must agree on.
 */
#pragma once
// The twelve network events: fields in wire order, schema numbers 1 to 12. Field names are
// case-sensitive as the game uses them (username in 1 and 6, Username in 7, 9, 10 and 11).
#include "netmodel/EventTable.h"

// clang-format off
#define QUARROW_PLAYER_CONNECTED_EVENT(F)    F(String, username) F(Int, costume)
#define QUARROW_SPAWN_POWER_UP_TEXT_EVENT(F) F(String, message)
// An empty list gives a class without data members whose VisitFields visits nothing.
#define QUARROW_END_GAME_EVENT(F)
#define QUARROW_PLAY_AGAIN_EVENT(F)
#define QUARROW_PLAYER_LOADED_EVENT(F)
#define QUARROW_CHANGED_COSTUME_EVENT(F)     F(String, username) F(Int, costume)
// Becomes a std::string, a glm::vec3, another std::string and an EntityRef, visited in that order.
#define QUARROW_PLACE_ITEM_EVENT(F)          F(String, ItemName) F(Vector, DesiredPosition) \
                                             F(String, Username) F(EntityRef, PlayerEntity)
#define QUARROW_REMOVE_ITEM_EVENT(F)         F(EntityRef, Item)
#define QUARROW_LOADED_IN_EVENT(F)           F(String, Username) F(EntityRef, PlayerEntity)
#define QUARROW_REQUEST_INTERSCENE_GLOBAL(F) F(String, Username)
#define QUARROW_SEND_INTERSCENE_GLOBAL(F)    F(Int, MapInt) F(String, Username)
#define QUARROW_SET_LIGHTING_LATE(F)         F(Int, Lighting)

// Every event with its listener interface, in number order.
#define QUARROW_EVENTS(E)                                                                \
    E(PlayerConnectedEvent,    1,  IPlayerConnectedEventListener,    QUARROW_PLAYER_CONNECTED_EVENT)    \
    E(SpawnPowerUpTextEvent,   2,  ISpawnPowerUpTextEventListener,   QUARROW_SPAWN_POWER_UP_TEXT_EVENT) \
    E(EndGameEvent,            3,  IEndGameEventListener,            QUARROW_END_GAME_EVENT)            \
    E(PlayAgainEvent,          4,  IPlayAgainEventListener,          QUARROW_PLAY_AGAIN_EVENT)          \
    E(PlayerLoadedEvent,       5,  IPlayerLoadedEventListener,       QUARROW_PLAYER_LOADED_EVENT)       \
    E(ChangedCostumeEvent,     6,  IChangedCostumeEventListener,     QUARROW_CHANGED_COSTUME_EVENT)     \
    E(PlaceItemEvent,          7,  IPlaceItemEventListener,          QUARROW_PLACE_ITEM_EVENT)          \
    E(RemoveItemEvent,         8,  IRemoveItemEventListener,         QUARROW_REMOVE_ITEM_EVENT)         \
    E(LoadedInEvent,           9,  ILoadedInEventListener,           QUARROW_LOADED_IN_EVENT)           \
    E(RequestIntersceneGlobal, 10, IRequestIntersceneGlobalListener, QUARROW_REQUEST_INTERSCENE_GLOBAL) \
    E(SendIntersceneGlobal,    11, ISendIntersceneGlobalListener,    QUARROW_SEND_INTERSCENE_GLOBAL)    \
    E(SetLightingLate,         12, ISetLightingLateListener,         QUARROW_SET_LIGHTING_LATE)
// clang-format on

namespace quarrow {

// Listener is dropped because QUARROW_EVENT only declares DispatchTo; the interfaces are needed
// where its body is defined, not here.
#define QUARROW_DECLARE_EVENT(Cls, Number, Listener, FIELDS) QUARROW_EVENT(Cls, Number, FIELDS)
QUARROW_EVENTS(QUARROW_DECLARE_EVENT)
#undef QUARROW_DECLARE_EVENT

constexpr int kEventCount = 12;
// A fresh event of a schema number (1-12), or null.
std::unique_ptr<NetEvent> MakeEvent(int number);

}  // namespace quarrow
