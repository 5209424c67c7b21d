#pragma once
// One-shot visual effects that game code asks for and the renderer plays: particle bursts
// (muzzle flash, bullet trail, blood, impacts, explosion, smoke) and lines that last one tick.
// A service on the Engine. Headless nothing plays them; requests older than one tick are dropped
// so a long headless run does not collect them.
//
//   Effects::Of(engine).Burst(EffectKind::Blood, hit.point, -ray.direction);
#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace quarrow {

class Engine;

enum class EffectKind { MuzzleFlash, BulletTrail, Blood, BodyImpact, WallImpact, Explosion, Smoke };

struct ParticleBurst {
    EffectKind kind = EffectKind::Smoke;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // which way it sprays (a surface normal, a muzzle)
    glm::vec3 end{0.0f};                    // bullet trails: where the bullet stopped
    float scale = 1.0f;                     // explosions: their radius in units
    glm::vec4 colour{0.0f};                 // alpha 0: the kind's own colour
};

struct LineRequest {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 colour{1.0f, 0.2f, 0.2f, 0.8f};
    float width = 0.04f;  // units
};

class Effects {
public:
    void Burst(const ParticleBurst& burst) { bursts_.push_back(burst); }
    void Burst(EffectKind kind, glm::vec3 position, glm::vec3 direction = {0, 0, 1},
               float scale = 1.0f);
    void Trail(glm::vec3 from, glm::vec3 to);
    // Drawn for the current tick only: call every tick it should show.
    void Line(const LineRequest& line) { lines_.push_back(line); }
    // A blast the camera may feel: where, and how strong (its radius in units).
    struct Kick {
        glm::vec3 position{0.0f};
        float strength = 1.0f;
    };
    void Shake(glm::vec3 position, float strength);
    // The camera takes the kicks since it last looked; untaken ones are kept only a few.
    std::vector<Kick> TakeKicks() { return std::exchange(kicks_, {}); }

    // The renderer takes the bursts requested since it last looked.
    std::vector<ParticleBurst> TakeBursts() { return std::exchange(bursts_, {}); }
    const std::vector<ParticleBurst>& pendingBursts() const { return bursts_; }
    const std::vector<LineRequest>& lines() const { return lines_; }
    // Set by a renderer: bursts then wait for it instead of being dropped each tick.
    bool hasConsumer = false;

    // Phase::Input: this tick's lines start empty.
    void BeginTick();

    static Effects& Of(Engine& engine);

private:
    std::vector<ParticleBurst> bursts_;
    std::vector<LineRequest> lines_;
    std::vector<Kick> kicks_;
};

}  // namespace quarrow
