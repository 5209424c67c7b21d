#pragma once
// Particle bursts as tiny boxes (everything in the game is boxes) and soft round puffs (smoke,
// mist): each burst kind spawns its own mix of sparks, droplets, dust, fire and smoke, simulated
// on the CPU every rendered frame.
// No GL here, so the simulation is tested headless.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "platform/model/Effects.h"

namespace quarrow {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 spin{0.0f};  // radians per second about each axis
    glm::vec3 size{0.1f};  // at birth
    float growth = 1.0f;   // size multiplier reached at the end of life
    float life = 1.0f;     // seconds
    float age = 0.0f;
    glm::vec4 colour{1.0f};  // linear
    glm::vec4 colourEnd{1.0f};
    float emissive = 0.0f;
    float gravity = 0.0f;     // units / s^2 down
    float drag = 0.0f;        // per second
    bool settles = false;     // stops on the floor (drops of blood, debris)
    bool seeThrough = false;  // drawn blended (smoke, trails)
    bool puff = false;        // a soft round blot facing the camera (smoke, mist), not a box
    bool flattens = false;    // lies flat once it has landed (a drop of blood)
};

// A short flash of light (muzzle flash, explosion) the renderer adds as a point light.
struct FlashLight {
    glm::vec3 position{0.0f};
    glm::vec3 colour{1.0f};
    float range = 6.0f;
    float life = 0.1f;
    float age = 0.0f;
    float intensity() const { return age < life ? 1.0f - age / life : 0.0f; }
};

class Particles {
public:
    static constexpr std::size_t kMaxParticles = 6000;  // the oldest go first beyond this

    explicit Particles(std::uint32_t seed = 12345u) : rng_(seed ? seed : 1u) {}

    void Spawn(const ParticleBurst& burst);
    void Advance(float seconds);

    // Each live particle's box: world matrix, colour and emissive for this moment of its life.
    struct Box {
        glm::mat4 world;
        glm::vec4 colour;
        float emissive;
    };
    // Puffs go to puffs when given (world: their centre and diameter only; the renderer turns
    // them to the camera), else to seeThrough as boxes.
    void Collect(std::vector<Box>& solid, std::vector<Box>& seeThrough,
                 std::vector<Box>* puffs = nullptr) const;

    const std::vector<Particle>& particles() const { return particles_; }
    const std::vector<FlashLight>& flashes() const { return flashes_; }
    float floorHeight = 0.0f;

private:
    float Rand();  // [0, 1)
    float Rand(float lo, float hi) { return lo + (hi - lo) * Rand(); }
    glm::vec3 Spray(glm::vec3 dir, float spread);  // a unit vector within spread of dir
    void Add(Particle p);

    std::uint32_t rng_;
    std::vector<Particle> particles_;
    std::vector<FlashLight> flashes_;
};

}  // namespace quarrow
