#pragma once
// The bot's tuning (data/bot.toml [Bot]). Scene data: read once when the bot is made.
#include <glm/glm.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace quarrow {

struct BotConfig {
    glm::vec2 view{16.0f, 11.0f};
    float keepDistance = 4.5f;
    float dangerDistance = 8.0f;
    float megaKeepDistance = 6.5f;
    float clearance = 0.38f;
    int decideEvery = 3;
    int territoryDepth = 12;
    float lowHealth = 45.0f;
    int powerupReach = 40;
    float storeSafeDistance = 9.0f;
    std::vector<std::string> guns{"LMG", "SMG", "Shotgun", "Rifle", "Pistol"};
    std::vector<std::string> wishlist{"SMG", "LMG", "Barricade"};
    float ammoLow = 0.25f;
    int explosiveCrowd = 4;
    float explosiveMinDistance = 5.0f;
    glm::vec2 grenadeRange{3.5f, 7.0f};
    int huntAfter = 900;
    int gameOverWait = 300;

    // Throws DataError naming the file, line and key of a bad value.
    static BotConfig Load(const std::filesystem::path& file);
};

}  // namespace quarrow
