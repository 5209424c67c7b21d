#include "progression/Stats.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/settings/SettingsStore.h"

namespace quarrow::stats {
namespace {
void Keep(SettingsStore& store, std::string_view key, int fallback = 0) {
    store.SetInt(key, store.GetInt(key, fallback));
}
}  // namespace

void InitialiseKeys(SettingsStore& store, const Catalogues& lists) {
    for (std::string_view key : kFixedKeys) Keep(store, key);
    Keep(store, "playerCostume");
    Keep(store, "lastMap");
    Keep(store, "lastDifficulty", 1);
    Keep(store, "lastTime");
    for (const std::string& c : lists.costumes) Keep(store, Found(c));
    for (std::string_view c : kStartingCostumes) store.SetInt(Found(c), 1);
    for (const std::string& w : lists.weapons) Keep(store, Kills(w));
    for (const std::string& m : lists.maps) {
        Keep(store, Best(m));
        Keep(store, BestNight(m));
    }
    for (const std::string& c : lists.costumes) Keep(store, Kills(c));
    store.SetInt("projectileKills", AggregateWeaponScore(store, kProjectileWeapons));
    store.SetInt("explosiveKills", AggregateWeaponScore(store, kExplosiveWeapons));
}

int AggregateWeaponScore(const SettingsStore& store, std::span<const std::string_view> names) {
    std::int64_t sum = 0;
    for (std::string_view n : names) sum += store.GetInt(Kills(n));
    return int(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace quarrow::stats
