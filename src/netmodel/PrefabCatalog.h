#pragma once
// The fixed identifiers of the networked object templates, numbered from 1. An id names the
// template registered with the engine under the same name. Ids 21-28 are the power-ups, 29 and
// 36 the placeable items, 30, 31 and 33-35 the explosives.
#include <string_view>

// clang-format off
#define QUARROW_PREFABS(X)                                                         \
    X(1, EnemySpawner)        X(2, Mega_Zombie)         X(3, Player)               \
    X(4, Zombie)              X(5, _1x1x1Obstacle)      X(6, _1x2x1Obstacle)       \
    X(7, _2x2x2Obstacle)      X(8, Ammo_Store)          X(9, BarricadeStore)       \
    X(10, GrenadeLauncherStore) X(11, GrenadeStore)     X(12, LMG_Store)           \
    X(13, MineStore)          X(14, PistolStore)        X(15, RifleStore)          \
    X(16, RocketStore)        X(17, SMGStore)           X(18, ShotgunStore)        \
    X(19, Spawner)            X(20, LobbyState)         X(21, Ammo)                \
    X(22, CharacterFound)     X(23, HealthUpgrade)      X(24, Money)               \
    X(25, RandomWeapon)       X(26, SentryGun)          X(27, Shield)              \
    X(28, WeaponUpgrade)      X(29, Barricade)          X(30, Bonus_Grenade)       \
    X(31, Grenade)            X(32, InGameManagerPrefab) X(33, Launched_Grenade)   \
    X(34, Mine)               X(35, Rocket)             X(36, Sentry_Gun)
// clang-format on

namespace quarrow {

struct PrefabCatalog {
#define QUARROW_PREFAB_ID(id, name) static constexpr int name = id;
    QUARROW_PREFABS(QUARROW_PREFAB_ID)
#undef QUARROW_PREFAB_ID
    static constexpr int Count = 36;

    // The template of an id ("" when unknown), and the id of a template (0 when none).
    static std::string_view TemplateName(int id);
    static int IdOf(std::string_view templateName);
};

}  // namespace quarrow
