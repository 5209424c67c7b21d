#pragma once
// The enemies' scene data from data/enemies.toml: both zombie kinds, the wave-spawning entity,
// the power-up drops and the blood pool. Read once at start-up; every problem throws DataError
// naming the file, line and key. Apply() copies the values onto the components of a template.
#include <glm/glm.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

class EnemyHealth;
class EnemyMovement;
class EnemySpawning;
class PowerupDrop;

// The eight power-up templates, in the order of the template catalogue's descriptions.
inline constexpr std::array<std::string_view, 8> kPowerupTemplates = {
    "WeaponUpgrade", "Ammo",  "RandomWeapon", "CharacterFound",
    "Shield",        "Money", "SentryGun",    "HealthUpgrade"};

struct ZombieLook {
    glm::vec4 skin{1.0f}, shirt{1.0f}, trousers{1.0f}, hair{1.0f}, shoes{1.0f}, eyes{1.0f},
        wound{1.0f};  // linear RGBA
    float scale = 1.0f;
};

struct EnemyKindData {
    std::string templateName;  // "Zombie" or "Mega_Zombie"
    bool isMegaZombie = false;
    // EnemyMovement
    float moveSpeed = 2.0f, moveSpeedDeduction = 0.0f, moveSpeedIncrease = 0.0f,
          moveSpeedIncreaseNightmare = 0.0f, buffer = 100.0f, moveTimer = 0.5f, attackRange = 1.0f;
    float blockedAfter = 0.4f, giveUpAfter = 30.0f;
    int enemyDamage = 10;
    // EnemyHealth
    float spawnHealth = 100.0f;
    int moneyValue = 0, scoreValue = 0;
    float bloodPoolYPos = -1.0f, powerupSpawnPercentChance = 0.0f, powerupDespawnTime = 20.0f;
    std::vector<std::string> powerups;
    // Body and looks
    float radius = 0.35f, mass = 1.0f;
    float walkCycle = 1.2f;  // seconds per stride cycle at moveSpeed
    ZombieLook look;
};

struct WaveData {
    int mapChangeRound = 5;
    float initialSpawnDelay = 5.0f;
    int initialZombiesToSpawn = 6;
    float spawnDelay = 1.0f;
    glm::vec2 increaseZombieRange{2, 5};
    int hardModeZombieMultiplier = 1, nightmareModeZombieMultiplier = 2;
    float maxNumZombies = 24.0f, additionalMaxZombiesHardMode = 12.0f;
    int maxQueuedEnemies = 20000;
    std::string zombiePrefab = "Zombie", megaZombiePrefab = "Mega_Zombie";
    float bannerChangeTime = 1.5f, bannerLength = 3.0f;
};

struct PowerupData {
    float height = -0.45f, spinSpeed = 90.0f, bobHeight = 0.08f, bobPeriod = 1.6f;
    float radius = 0.55f, ring = 0.9f;
    float modelScale = 1.5f;  // of the placeholder models, about 0.5 units across at 1
    std::array<glm::vec4, kPowerupTemplates.size()> colours{};   // by kPowerupTemplates index
    std::array<std::string, kPowerupTemplates.size()> labels{};  // the kind, written over it
    glm::vec4 labelColour{1.0f};                                 // sRGB
};

struct BloodPoolData {
    glm::vec2 size{1.3f, 1.1f};
    glm::vec4 colour{0.35f, 0.02f, 0.02f, 0.85f};  // linear RGBA
};

struct EnemyConfig {
    EnemyKindData zombie, megaZombie;
    WaveData wave;
    PowerupData powerups;
    BloodPoolData bloodPool;
};

EnemyConfig LoadEnemyConfig(const std::filesystem::path& file);

void Apply(const EnemyKindData& data, EnemyMovement& movement, EnemyHealth& health);
void Apply(const WaveData& data, EnemySpawning& spawning);
void Apply(const PowerupData& data, PowerupDrop& drop);

}  // namespace quarrow
