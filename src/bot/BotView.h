#pragma once
// What the bot sees of the game, taken fresh at the start of every tick: what a player sees on
// the screen and the map - itself, its weapons, money and health as the display shows them, the
// zombies in view, the power-ups, the stores and their prices, placed items, the level's grid and
// its flow field. Read only; the bot acts through input alone.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace quarrow {

class Engine;
class PathfindingGrid;

struct BotView {
    struct Weapon {
        std::string name;
        bool unlocked = false;
        int ammo = 0;
        float range = 0.0f;
        int price = 0, ammoPrice = 0, ammoAmount = 0;  // the store's price list
    };
    struct Zombie {
        glm::vec2 at{0.0f};  // world X, Z
        bool mega = false;
    };
    struct Store {
        glm::vec2 at{0.0f};
        std::string weapon;  // "" at an ammunition store
    };

    bool playing = false;  // a living local player in a running game
    glm::vec2 at{0.0f};
    float health = 0.0f;
    int money = 0;
    int activeWeapon = 0;
    std::vector<Weapon> weapons;  // the weapon list, in order
    int ammoStorePriceMultiple = 2;
    std::vector<Zombie> zombies;  // alive and on screen
    std::vector<glm::vec2> powerups;
    std::vector<Store> stores;
    std::vector<glm::vec2> spawners;     // the pits zombies come out of
    std::vector<glm::vec2> placedItems;  // barricades and sentry guns
    bool inStore = false;                // the display's store line is up
    const PathfindingGrid* grid = nullptr;

    // The weapon's index in the list, or -1.
    int WeaponIndex(const std::string& name) const;
};

// halfView: how far the screen reaches from the player (world X, Z), for zombies.
BotView LookAtGame(Engine& engine, glm::vec2 halfView);

}  // namespace quarrow
