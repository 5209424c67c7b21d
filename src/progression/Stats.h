#pragma once
// Every statistics key the game keeps in the settings store, and the start-of-menu step that
// makes sure each exists and recomputes the two aggregate kill counts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

class SettingsStore;

namespace stats {

// Keys with a fixed name and a default of 0.
inline constexpr std::string_view kFixedKeys[] = {
    "totalScore", "highestScore", "totalKills", "highestKills", "totalMegaKills", "totalDeaths",
    "gamesPlayed", "playersRespawned", "teamkills", "regenHealth", "randomMapsPlayed",
    "moneySpent", "sentryGunKills", "barricadesDestroyed", "sentryGunsPlaced", "barricadesPlaced",
    "roundsSurvived", "roundsSurvivedCoop", "roundsSurvivedDay", "roundsSurvivedNight",
    "roundsSurvivedEasy", "roundsSurvivedNormal", "roundsSurvivedHard", "roundsSurvivedNightmare",
    "highestRound", "highestRoundCoop", "highestRoundDay", "highestRoundNight",
    "highestRoundEasy", "highestRoundNormal", "highestRoundHard", "highestRoundNightmare",
    "upgradePowerup", "shieldPowerup", "ammoPowerup", "moneyPowerup", "healthPowerup",
    "randomWeaponPowerup", "sentryGunPowerup", "equipWeapons", "maxWeaponUpgrade",
    "playWithFriend", "unlockGKraty", "rateUs", "unlockLevels"};

inline constexpr std::string_view kProjectileWeapons[] = {"Pistol", "SMG", "Shotgun", "Rifle", "LMG"};
inline constexpr std::string_view kExplosiveWeapons[] = {"Rocket Launcher", "Grenade", "Mine",
                                                         "Grenade Launcher"};
// Costumes every player owns from the start.
inline constexpr std::string_view kStartingCostumes[] = {"Kratman", "Kraty"};

inline std::string Kills(std::string_view name) { return std::string(name) + "Kills"; }
inline std::string Found(std::string_view costume) { return std::string(costume) + "Found"; }
inline std::string Best(std::string_view map) { return std::string(map) + "Best"; }
inline std::string BestNight(std::string_view map) { return std::string(map) + "BestNight"; }

// The lists the statistics are built from: costume catalogue, weapon list, map names.
struct Catalogues {
    std::vector<std::string> costumes;
    std::vector<std::string> weapons;
    std::vector<std::string> maps;
};

// Stores every key's current value or its default, sets the starting costumes found, and
// recomputes "projectileKills" and "explosiveKills".
void InitialiseKeys(SettingsStore& store, const Catalogues& lists);

// The sum of the stored name + "Kills" for each name.
int AggregateWeaponScore(const SettingsStore& store, std::span<const std::string_view> names);

}  // namespace stats
}  // namespace quarrow
