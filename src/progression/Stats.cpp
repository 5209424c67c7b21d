/*
 * Brings the settings store to a complete set of statistics keys. Counters that exist are kept,
 * while the starting costumes and the two aggregates are forced to their proper value. The
 * per-weapon counts are the source of the aggregates, which are recalculated on each call.
 */
#include "progression/Stats.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/settings/SettingsStore.h"

namespace quarrow::stats {
namespace {
// Only what changes is written: every write is its own committed transaction, and after the
// first start nearly every key is already there.
void Keep(SettingsStore& store, std::string_view key, int fallback = 0) {
    if (!store.HasKey(key)) store.SetInt(key, fallback);
}
void Put(SettingsStore& store, std::string_view key, int value) {
    // Presence is tested apart from the value, so a missing key is written whatever GetInt would
    // return for it.
    if (!store.HasKey(key) || store.GetInt(key, value) != value) store.SetInt(key, value);
}
}  // namespace

void InitialiseKeys(SettingsStore& store, const Catalogues& lists) {
    for (std::string_view key : kFixedKeys) Keep(store, key);
    Keep(store, "playerCostume");
    Keep(store, "lastMap");
    Keep(store, "lastDifficulty", 1);
    Keep(store, "lastTime");
    for (const std::string& c : lists.costumes) Keep(store, Found(c));
    // Put rather than Keep: a stored 0 must become 1 for these costumes.
    for (std::string_view c : kStartingCostumes) Put(store, Found(c), 1);
    for (const std::string& w : lists.weapons) Keep(store, Kills(w));
    for (const std::string& m : lists.maps) {
        Keep(store, Best(m));
        Keep(store, BestNight(m));
    }
    for (const std::string& c : lists.costumes) Keep(store, Kills(c));
    // Derived value, so a differing stored one is overwritten: Pistol 3 and Rifle 4, with the rest
    // 0, give 7.
    Put(store, "projectileKills", AggregateWeaponScore(store, kProjectileWeapons));
    Put(store, "explosiveKills", AggregateWeaponScore(store, kExplosiveWeapons));
}

int AggregateWeaponScore(const SettingsStore& store, std::span<const std::string_view> names) {
    std::int64_t sum = 0;
    // Adding in 64 bits keeps several large counts from overflowing before the cap below.
    for (std::string_view n : names) sum += store.GetInt(Kills(n));
    return int(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace quarrow::stats
