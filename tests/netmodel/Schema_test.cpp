// The replicated schema as the wire sees it: numbers, property order and counts, index widths,
// the catalogue, the events' numbers and text form.
#include <gtest/gtest.h>

#include "netmodel/EnemyState.h"
#include "netmodel/Events.h"
#include "netmodel/ExplosivesState.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/ItemState.h"
#include "netmodel/LobbyState.h"
#include "netmodel/ObstacleState.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PowerupState.h"
#include "netmodel/PrefabCatalog.h"
#include "netmodel/SpawnerState.h"

namespace quarrow {
namespace {

// Holds the type by reference, so the lookup below can compare addresses and prove that it returns
// the very same object.
struct SchemaCase {
    const StateType& type;
    int number;
    int properties;
    int indexBits;
};

TEST(Schema, EachStateTypeHasItsNumberPropertyCountAndIndexWidth) {
    // Arrays and nested records expand in place; the index takes the bit width of the count.
    const SchemaCase cases[] = {
        {LobbyState::Type(), 13, 1 + 1 + 4 + 1 + 4 + 1 + 1, 4},
        {ItemState::Type(), 14, 4, 3},
        {GlobalDataState::Type(), 15, 100 + 1 + 1 + 100 + 1, 8},
        {EnemyState::Type(), 16, 2, 2},
        {SpawnerState::Type(), 17, 3, 2},
        {ObstacleState::Type(), 18, 1, 1},
        {PowerupState::Type(), 19, 0, 1},
        {PlayerState::Type(), 20, 1 + 13 * 6 + 18, 7},
        {ExplosivesState::Type(), 21, 1, 1},
    };
    // The widths follow from the counts: 203 properties need 8 bits, 97 need 7 and 4 need 3, since
    // the count itself must fit. A type with no properties still has a width of 1.
    for (const SchemaCase& c : cases) {
        // Adds the type's name to a failure, which would otherwise not tell which row of the table
        // it came from.
        SCOPED_TRACE(c.type.name());
        EXPECT_EQ(c.type.number(), c.number);
        EXPECT_EQ(c.type.schema().propertyCount(), c.properties);
        EXPECT_EQ(c.type.schema().indexBits(), c.indexBits);
        EXPECT_EQ(GameNetModel().FindStateType(c.number), &c.type);
    }
    EXPECT_EQ(WeaponSlot::Schema().number, 22);
    EXPECT_EQ(GameNetModel().FindStateType(22), nullptr);  // a nested record is not an entity state
}

// Fixes the number of each property. In PlayerState, slot i of WeaponArray starts at 1 + 6 * i, so
// slot 12 covers 73 to 78 and ActiveWeapon follows at 79. Adding, removing or moving a property
// shifts the numbers of those after it.
TEST(Schema, PropertiesAreNumberedInTableOrderWithArraysAndRecordsExpandedInPlace) {
    const StateSchema& p = PlayerState::Type().schema();
    EXPECT_EQ(p.property(0).path, "PlayerTransform");
    EXPECT_EQ(p.property(1).path, "WeaponArray[0].WeaponInt");
    EXPECT_EQ(p.property(6).path, "WeaponArray[0].RateOfFire");
    EXPECT_EQ(p.property(7).path, "WeaponArray[1].WeaponInt");
    EXPECT_EQ(p.property(78).path, "WeaponArray[12].RateOfFire");
    EXPECT_EQ(p.property(79).path, "ActiveWeapon");
    EXPECT_EQ(p.property(80).path, "Shoot");
    EXPECT_EQ(p.property(96).path, "Deaths");
    const StateSchema& l = LobbyState::Type().schema();
    EXPECT_EQ(l.property(2).path, "usernames[0]");
    // The four usernames take 2 to 5, so the next property is 6.
    EXPECT_EQ(l.property(6).path, "NewProperty");
    EXPECT_EQ(l.property(12).path, "time");
    EXPECT_TRUE(p.property(0).settings.interpolated);
    EXPECT_EQ(p.property(0).settings.snapDistance, 10.0f);
    EXPECT_FALSE(ItemState::Type().schema().property(0).settings.interpolated);
    EXPECT_STREQ(p.property(80).settings.animatorTrigger, "Shoot");
}

TEST(Schema, SubscriptionPathsFollowTheNamingRules) {
    const StateSchema& p = PlayerState::Type().schema();
    // An array can be named with or without its brackets, but a field inside its records needs the
    // empty brackets.
    for (const char* path :
         {"PlayerCostume", "WeaponArray[]", "WeaponArray", "WeaponArray[].WeaponAmmo", "Shoot"})
        EXPECT_GE(p.FindKey(path), 0) << path;
    // A negative key means no match. A path with a concrete index, one that leaves out the
    // brackets before a field, and one in the wrong case are all refused.
    for (const char* path :
         {"WeaponArray[3]", "WeaponArray.WeaponAmmo", "playercostume", "Nothing"})
        EXPECT_LT(p.FindKey(path), 0) << path;
    EXPECT_GE(LobbyState::Type().schema().FindKey("usernames[]"), 0);
    EXPECT_GE(GlobalDataState::Type().schema().FindKey("virtualLevelArray[]"), 0);
    EXPECT_GE(GlobalDataState::Type().schema().FindKey("placedItems[]"), 0);
}

// Template ids run from 1 to 36. The ids just outside, 0 and 37, give an empty name, and an
// unknown name gives id 0, so 0 can stand for no template.
TEST(PrefabCatalog, HoldsTheThirtySixTemplatesInOrder) {
    EXPECT_EQ(PrefabCatalog::TemplateName(1), "EnemySpawner");
    EXPECT_EQ(PrefabCatalog::TemplateName(3), "Player");
    EXPECT_EQ(PrefabCatalog::TemplateName(5), "_1x1x1Obstacle");
    EXPECT_EQ(PrefabCatalog::TemplateName(20), "LobbyState");
    EXPECT_EQ(PrefabCatalog::TemplateName(32), "InGameManagerPrefab");
    EXPECT_EQ(PrefabCatalog::TemplateName(36), "Sentry_Gun");
    EXPECT_EQ(PrefabCatalog::TemplateName(0), "");
    EXPECT_EQ(PrefabCatalog::TemplateName(37), "");
    EXPECT_EQ(PrefabCatalog::Player, 3);
    // The round trip also shows that names are unique: if two ids shared a name, IdOf could return
    // only one of them and the other would fail.
    for (int id = 1; id <= PrefabCatalog::Count; ++id)
        EXPECT_EQ(PrefabCatalog::IdOf(PrefabCatalog::TemplateName(id)), id);
    EXPECT_EQ(PrefabCatalog::IdOf("Nothing"), 0);
}

// The names are listed in order of event number. Numbers start at 1, hence names[n - 1], and a new
// event needs its name added here because the loop runs to kEventCount.
TEST(Events, HaveTheirNumbersAndRenderThemselvesForLogs) {
    const char* names[] = {
        "PlayerConnectedEvent",    "SpawnPowerUpTextEvent", "EndGameEvent",
        "PlayAgainEvent",          "PlayerLoadedEvent",     "ChangedCostumeEvent",
        "PlaceItemEvent",          "RemoveItemEvent",       "LoadedInEvent",
        "RequestIntersceneGlobal", "SendIntersceneGlobal",  "SetLightingLate"};
    for (int n = 1; n <= kEventCount; ++n) {
        auto e = MakeEvent(n);
        // Stops the test on null, since the next lines use the pointer.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->number(), n);
        EXPECT_STREQ(e->name(), names[n - 1]);
    }
    // Both neighbours of the valid range 1 to 12 give null instead of an event.
    EXPECT_EQ(MakeEvent(0), nullptr);
    EXPECT_EQ(MakeEvent(13), nullptr);

    PlaceItemEvent place;
    place.ItemName = "Sentry Gun";
    place.DesiredPosition = {2, -1, 4.5f};
    place.Username = "ann";
    // Fields appear in a fixed order without quotes, even when the text has a space. Whole floats
    // print without decimals, and the entity that was left unset prints as none.
    EXPECT_EQ(place.ToString(),
              "[PlaceItemEvent ItemName=Sentry Gun DesiredPosition=(2, -1, 4.5) Username=ann "
              "PlayerEntity=none]");
    ChangedCostumeEvent costume;
    costume.username = "bo";
    costume.costume = 3;
    EXPECT_EQ(costume.ToString(), "[ChangedCostumeEvent username=bo costume=3]");
    SendIntersceneGlobal map;
    map.MapInt = 2;
    map.Username = "cy";
    EXPECT_EQ(map.ToString(), "[SendIntersceneGlobal MapInt=2 Username=cy]");
    // With no fields there is no space before the closing bracket.
    EXPECT_EQ(EndGameEvent().ToString(), "[EndGameEvent]");
}

}  // namespace
}  // namespace quarrow
