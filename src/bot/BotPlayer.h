#pragma once
// The bot: plays the local player through the input alone, as a person with a gamepad would.
// Every tick it looks at the game (BotView) and
//   - aims at the nearest zombie it can see and fires while it is in the weapon's range, with
//     the best gun that has ammunition (a launcher into a crowd kept at a distance);
//   - walks: away from zombies that come too close, toward the cell with the most room to
//     escape into (never into a corner); otherwise to power-ups, to the store of what it can
//     afford (weapons, then ammunition for its best gun), or back to open ground;
//   - puts down sentry guns where it stands when it has one, and barricades across corridors.
// It keeps no randomness of its own, so a bot game is as repeatable as its seed.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "bot/BotConfig.h"
#include "bot/BotGrid.h"
#include "bot/BotHands.h"
#include "bot/BotView.h"
#include "platform/input/InputSource.h"

namespace quarrow {

class Engine;

class BotPlayer : public InputSource {
public:
    BotPlayer(Engine& engine, BotConfig config);

    void Feed(InputState& input, long long tick) override;

    // What it is walking to, for logs and tests: "", "powerup", "store", "open ground".
    const std::string& errand() const { return errand_; }

private:
    struct Target {
        glm::vec2 at{0.0f};
        float distance = 0.0f;
    };
    void Play(const BotView& v, long long tick);
    // Shooting.
    std::optional<Target> NearestVisible(const BotView& v, const BotGrid& g, float range) const;
    int ChooseWeapon(const BotView& v, const std::optional<Target>& target) const;
    void SwitchTo(const BotView& v, int weapon);
    void Shoot(const BotView& v, const BotGrid& g);
    // Walking.
    glm::vec2 ChooseWalk(const BotView& v, const BotGrid& g, long long tick);
    std::optional<glm::vec2> Escape(const BotView& v, const BotGrid& g);
    std::optional<glm::vec2> Errand(const BotView& v, const BotGrid& g);
    std::optional<glm::vec2> WalkTo(const BotView& v, const BotGrid& g, glm::vec2 goal);
    // Shopping and placing.
    std::optional<glm::vec2> Shopping(const BotView& v, const BotGrid& g);
    // With no zombie in view for a while, the round's last ones are somewhere else: it walks
    // from spawner to spawner (the nearest it has not been to) to find them.
    std::optional<glm::vec2> Hunting(const BotView& v, const BotGrid& g, long long tick);
    bool Placing(const BotView& v, const BotGrid& g);
    bool TileTaken(const BotView& v, glm::vec2 at) const;
    float NearestZombie(const BotView& v) const;
    // No gun has ammunition left (only the knife, grenades or placeables).
    bool OutOfAmmo(const BotView& v) const;

    Engine& engine_;
    BotConfig config_;
    BotHands hands_;
    // Running state, per run (the bot lives as long as the program's game).
    glm::vec2 walk_{0.0f};
    long long nextDecision_ = 0;
    long long nextBuy_ = 0;
    int placingWeapon_ = -1;  // the placeable it is putting down
    std::string errand_;
    std::optional<glm::vec2> storeGoal_;
    long long lastSeenZombie_ = 0;
    std::vector<glm::vec2> visitedSpawners_;  // since a zombie was last seen
};

}  // namespace quarrow
