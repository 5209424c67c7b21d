#pragma once
// The leaderboard's upload form: every statistic a client reports, in sending order, with the
// settings-store key the client reads it from. "ID", "Name" and "Device" open and close the form
// around these; a field name here is also what "VariableName" may ask to rank.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quarrow::leaderboard {

struct StatField {
    std::string_view field;    // the form field, as sent
    std::string_view statKey;  // the statistic in the client's settings store
};

inline constexpr std::array<StatField, 83> kStatFields{{
    {"Highscore", "highestScore"},
    {"TotalScore", "totalScore"},
    {"TotalKills", "totalKills"},
    {"Deaths", "totalDeaths"},
    {"HighestRound", "highestRound"},
    {"RoundsSurvived", "roundsSurvived"},
    {"GamesPlayed", "gamesPlayed"},
    {"Kratman", "KratmanKills"},
    {"Kraty", "KratyKills"},
    {"Lumberjack", "LumberjackKills"},
    {"SgtKratton", "Sgt. KrattonKills"},
    {"Ninja", "NinjaKills"},
    {"Sailor", "SailorKills"},
    {"HazkratSuitman", "Hazkrat SuitmanKills"},
    {"Cop", "CopKills"},
    {"Astronaut", "AstronautKills"},
    {"Cosmonaut", "CosmonautKills"},
    {"Banker", "BankerKills"},
    {"Swat", "SwatKills"},
    {"Gangsta", "GangstaKills"},
    {"Rokrat", "RokratKills"},
    {"Doctor", "DoctorKills"},
    {"Mafia", "MafiaKills"},
    {"Spetsnaz", "SpetsnazKills"},
    {"GoldenKraty", "Golden KratyKills"},
    {"GoldenKratman", "Golden KratmanKills"},
    {"Knife", "KnifeKills"},
    {"Pistol", "PistolKills"},
    {"SMG", "SMGKills"},
    {"Shotgun", "ShotgunKills"},
    {"Rifle", "RifleKills"},
    {"LMG", "LMGKills"},
    {"GrenadeLauncher", "Grenade LauncherKills"},
    {"RocketLauncher", "Rocket LauncherKills"},
    {"Grenade", "GrenadeKills"},
    {"Mine", "MineKills"},
    {"SentryGun", "sentryGunKills"},
    {"BarricadesPlaced", "barricadesPlaced"},
    {"Random", "RandomBest"},
    {"Ruins", "RuinsBest"},
    {"Pathways", "PathwaysBest"},
    {"BigBlocky", "Big BlockyBest"},
    {"Castle", "CastleBest"},
    {"Plains", "PlainsBest"},
    {"Void", "VoidBest"},
    {"Park", "ParkBest"},
    {"Columns", "ColumnsBest"},
    {"Labyrinth", "LabyrinthBest"},
    {"Hills", "HillsBest"},
    {"Onslaught", "OnslaughtBest"},
    {"Spaceship", "SpaceshipBest"},
    {"RandomNight", "RandomBestNight"},
    {"RuinsNight", "RuinsBestNight"},
    {"PathwaysNight", "PathwaysBestNight"},
    {"BigBlockyNight", "Big BlockyBestNight"},
    {"CastleNight", "CastleBestNight"},
    {"PlainsNight", "PlainsBestNight"},
    {"VoidNight", "VoidBestNight"},
    {"ParkNight", "ParkBestNight"},
    {"ColumnsNight", "ColumnsBestNight"},
    {"LabyrinthNight", "LabyrinthBestNight"},
    {"HillsNight", "HillsBestNight"},
    {"OnslaughtNight", "OnslaughtBestNight"},
    {"SpaceshipNight", "SpaceshipBestNight"},
    {"HighestRoundCoop", "highestRoundCoop"},
    {"HighestRoundDay", "highestRoundDay"},
    {"HighestRoundNight", "highestRoundNight"},
    {"HighestRoundEasy", "highestRoundEasy"},
    {"HighestRoundNormal", "highestRoundNormal"},
    {"HighestRoundHard", "highestRoundHard"},
    {"HighestRoundNightmare", "highestRoundNightmare"},
    {"RoundsSurvivedCoop", "roundsSurvivedCoop"},
    {"RoundsSurvivedDay", "roundsSurvivedDay"},
    {"RoundsSurvivedNight", "roundsSurvivedNight"},
    {"RoundsSurvivedEasy", "roundsSurvivedEasy"},
    {"RoundsSurvivedNormal", "roundsSurvivedNormal"},
    {"RoundsSurvivedHard", "roundsSurvivedHard"},
    {"RoundsSurvivedNightmare", "roundsSurvivedNightmare"},
    {"RateUs", "rateUs"},
    {"MoneySpent", "moneySpent"},
    {"PlayersRespawned", "playersRespawned"},
    {"Teamkills", "teamkills"},
    {"RegenHealth", "regenHealth"},
}};

// Index of a statistic in kStatFields; the storage keeps one column per index.
using StatIndex = std::size_t;

// The statistic a field name stands for, or nothing: names are matched exactly, case included.
constexpr std::optional<StatIndex> FindStat(std::string_view field) {
    for (StatIndex i = 0; i < kStatFields.size(); ++i)
        if (kStatFields[i].field == field) return i;
    return std::nullopt;
}

}  // namespace quarrow::leaderboard
