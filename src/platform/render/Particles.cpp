/*
 * Turns shots, impacts, explosions and smoke into small moving particles and brief lights, and
 * hands the particles out as coloured boxes to draw. Spawn builds a burst's particles and passes
 * them through Add, which caps their number; Advance ages, moves and removes them, and Collect
 * turns those left into matrices and colours without changing them. Spawn, Add and Advance all
 * draw from the one random state, so an extra draw in any of them changes the look of what comes
 * later.
 */
#include "platform/render/Particles.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

// A vector too short to normalise becomes +Z instead of a division by almost zero, so a burst
// given no direction sprays along +Z.
glm::vec3 SafeNormal(glm::vec3 v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : glm::vec3(0, 0, 1);
}

}  // namespace

// A xorshift step, then the state over 256 scaled by 2^24, which a float holds exactly: a 32-bit
// state gives 0 up to just under 1. The state must not start at zero, since shifts and xors would
// keep it there.
float Particles::Rand() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) / float(1u << 24);
}

// The direction is made unit length first, so spread is measured against 1 whatever the caller's
// vector: at 0.35 each axis shifts by up to 0.35 before the sum is normalised again. The braces
// fix the order of the three draws.
glm::vec3 Particles::Spray(glm::vec3 dir, float spread) {
    const glm::vec3 random{Rand(-1, 1), Rand(-1, 1), Rand(-1, 1)};
    return SafeNormal(SafeNormal(dir) + random * spread);
}

// At the cap the front particle, the one added longest ago, makes room. One random factor scales
// the whole spin, so particles of a burst turn about the same axis at different rates.
void Particles::Add(Particle p) {
    if (particles_.size() >= kMaxParticles) particles_.erase(particles_.begin());
    p.spin *= Rand(0.5f, 1.5f);
    particles_.push_back(p);
}

void Particles::Spawn(const ParticleBurst& b) {
    const glm::vec3 dir = SafeNormal(b.direction);
    const float s = std::max(b.scale, 0.05f);
    // A burst colour with any alpha replaces the fallback whole, its alpha included. The fallback
    // is still worked out, so a tint does not change how many random numbers are drawn.
    auto tinted = [&](glm::vec4 fallback) { return b.colour.a > 0.0f ? b.colour : fallback; };
    switch (b.kind) {
        case EffectKind::MuzzleFlash: {
            for (int i = 0; i < 7; ++i) {
                Particle p;
                p.position = b.position;
                p.velocity = Spray(dir, 0.35f) * Rand(3.0f, 9.0f);
                p.size = glm::vec3(Rand(0.06f, 0.14f)) * s;
                // Growth is the size at the end of life over the size at birth: Collect mixes from
                // 1 to it, so 0.2 shrinks a 0.1 box towards 0.02.
                p.growth = 0.2f;
                p.life = Rand(0.05f, 0.1f);
                p.colour = tinted({1.0f, 0.92f, 0.55f, 1.0f});
                // The end colour takes no tint, so a tinted flash still cools to orange.
                p.colourEnd = {1.0f, 0.45f, 0.1f, 1.0f};
                p.emissive = 1.0f;
                p.spin = {8, 5, 3};
                Add(p);
            }
            flashes_.push_back({b.position + dir * 0.2f, {1.0f, 0.75f, 0.4f}, 5.0f * s, 0.07f});
            break;
        }
        case EffectKind::BulletTrail: {
            const glm::vec3 delta = b.end - b.position;
            const float length = glm::length(delta);
            // The direction below divides by this length, so a shot that went nowhere leaves no
            // trail.
            if (length < 1e-3f) break;
            Particle p;
            p.position = b.position + delta * 0.5f;
            // A long thin box along the shot: its rotation turns +Z onto the shot's direction.
            p.rotation = glm::rotation(glm::vec3(0, 0, 1), delta / length);
            p.size = {0.035f, 0.035f, length};
            // Growth applies to the length too: a trail 10 long shrinks about its midpoint towards
            // 3 while its alpha fades to 0.
            p.growth = 0.3f;
            p.life = 0.09f;
            p.colour = tinted({1.0f, 0.9f, 0.6f, 0.85f});
            p.colourEnd = {1.0f, 0.7f, 0.3f, 0.0f};
            p.emissive = 1.0f;
            p.seeThrough = true;
            Add(p);
            break;
        }
        case EffectKind::Blood:
        case EffectKind::BodyImpact: {
            const bool big = b.kind == EffectKind::Blood;
            const int drops = big ? 9 : 4;
            for (int i = 0; i < drops; ++i) {  // drops that fly, fall and lie flat
                Particle p;
                p.position = b.position;
                p.velocity =
                    Spray(dir + glm::vec3(0, 0.5f, 0), 0.7f) * Rand(1.5f, big ? 5.0f : 3.5f);
                p.size = glm::vec3(Rand(0.035f, big ? 0.08f : 0.06f)) * s;
                p.growth = 1.0f;
                p.life = Rand(big ? 1.6f : 0.8f, big ? 2.6f : 1.3f);
                const float shade = Rand(0.7f, 1.0f);
                p.colour = tinted({0.36f * shade, 0.01f, 0.015f, 1.0f});
                // Taken from the colour after tinting, so a tinted drop darkens to 70% of its own
                // colour and stays opaque.
                p.colourEnd = p.colour * glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
                p.gravity = 15.0f;
                p.settles = true;
                p.flattens = true;
                Add(p);
            }
            for (int i = 0; i < (big ? 5 : 3); ++i) {  // the spray's mist
                Particle p;
                p.position = b.position + dir * 0.1f;
                p.velocity = Spray(dir, 0.5f) * Rand(0.6f, 1.6f);
                p.size = glm::vec3(Rand(0.25f, big ? 0.45f : 0.32f)) * s;
                p.growth = 1.8f;
                p.life = Rand(0.2f, 0.35f);
                p.colour = tinted({0.5f, 0.02f, 0.03f, 0.7f});
                p.colourEnd = {0.35f, 0.01f, 0.02f, 0.0f};
                p.drag = 4.0f;
                // Collect sends a puff to the puffs list when the caller passes one, and otherwise
                // draws it as a see-through box, so both flags are needed.
                p.seeThrough = p.puff = true;
                Add(p);
            }
            if (!big) {  // the hit's spark: a shot that lands is seen to land
                for (int i = 0; i < 4; ++i) {
                    Particle p;
                    p.position = b.position;
                    p.velocity = Spray(dir, 0.8f) * Rand(4.0f, 9.0f);
                    p.size = glm::vec3(0.06f) * s;
                    p.growth = 0.3f;
                    p.life = Rand(0.07f, 0.14f);
                    p.colour = {1.0f, 0.92f, 0.6f, 1.0f};
                    p.colourEnd = {1.0f, 0.5f, 0.15f, 1.0f};
                    p.emissive = 1.0f;
                    Add(p);
                }
                flashes_.push_back({b.position + dir * 0.2f, {1.0f, 0.7f, 0.4f}, 2.5f, 0.06f});
            }
            break;
        }
        case EffectKind::WallImpact: {
            for (int i = 0; i < 9; ++i) {
                Particle p;
                p.position = b.position;
                p.velocity = Spray(dir, 0.9f) * Rand(1.0f, 4.0f);
                p.size = glm::vec3(Rand(0.04f, 0.09f)) * s;
                p.life = Rand(0.3f, 0.6f);
                const float g = Rand(0.45f, 0.7f);
                p.colour = tinted({g, g * 0.95f, g * 0.9f, 1.0f});
                p.colourEnd = p.colour;
                p.gravity = 10.0f;
                p.settles = true;
                p.spin = {7, 7, 7};
                Add(p);
            }
            for (int i = 0; i < 6; ++i) {  // sparks, big and bright enough to see from above
                Particle p;
                p.position = b.position;
                p.velocity = Spray(dir, 0.7f) * Rand(4.0f, 9.0f);
                p.size = glm::vec3(Rand(0.06f, 0.09f)) * s;
                p.growth = 0.25f;
                p.life = Rand(0.1f, 0.22f);
                p.colour = {1.0f, 0.8f, 0.35f, 1.0f};
                p.colourEnd = {1.0f, 0.4f, 0.1f, 1.0f};
                p.emissive = 1.0f;
                p.gravity = 6.0f;
                Add(p);
            }
            flashes_.push_back({b.position + dir * 0.2f, {1.0f, 0.75f, 0.45f}, 2.0f, 0.05f});
            break;
        }
        // Four layers, 60 particles in all, so near the cap one blast can push out as many older
        // ones. The burst's direction is not used: the layers spread about straight up.
        case EffectKind::Explosion: {
            for (int i = 0; i < 18; ++i) {  // fire: glowing puffs that swell and cool
                Particle p;
                p.position = b.position +
                             glm::vec3(Rand(-0.3f, 0.3f), Rand(0.1f, 0.5f), Rand(-0.3f, 0.3f)) * s;
                // Spray normalises its direction, so the 0.6 sets no strength. A spread of 1.5
                // outweighs the unit direction: y can reach 1 - 1.5 = -0.5, and some fire goes
                // downwards.
                p.velocity = Spray({0, 0.6f, 0}, 1.5f) * Rand(1.5f, 5.0f) * s;
                p.size = glm::vec3(Rand(0.45f, 0.8f)) * s;
                p.growth = 1.7f;
                p.life = Rand(0.22f, 0.45f);
                p.colour = tinted({1.0f, Rand(0.7f, 0.9f), 0.35f, 0.95f});
                p.colourEnd = {0.85f, 0.22f, 0.05f, 0.0f};
                p.emissive = 1.0f;
                p.drag = 4.0f;
                p.seeThrough = p.puff = true;
                Add(p);
            }
            for (int i = 0; i < 14; ++i) {  // embers
                Particle p;
                p.position = b.position + glm::vec3(0, 0.3f, 0);
                p.velocity = Spray({0, 0.7f, 0}, 1.3f) * Rand(4.0f, 9.0f) * s;
                p.size = glm::vec3(Rand(0.05f, 0.1f)) * s;
                p.growth = 0.4f;
                p.life = Rand(0.3f, 0.7f);
                p.colour = {1.0f, 0.85f, 0.45f, 1.0f};
                p.colourEnd = {1.0f, 0.35f, 0.08f, 1.0f};
                p.emissive = 1.0f;
                p.drag = 1.0f;
                p.gravity = 6.0f;
                Add(p);
            }
            for (int i = 0; i < 16; ++i) {  // smoke: soft puffs that billow out, grow and fade
                Particle p;
                p.position = b.position +
                             glm::vec3(Rand(-0.4f, 0.4f), Rand(0.2f, 0.7f), Rand(-0.4f, 0.4f)) * s;
                p.velocity = glm::vec3(Rand(-1.2f, 1.2f), Rand(0.6f, 1.6f), Rand(-1.2f, 1.2f)) * s;
                p.size = glm::vec3(Rand(0.3f, 0.55f)) * s;
                p.growth = 2.2f;
                p.life = Rand(1.2f, 2.0f);
                const float g = Rand(0.22f, 0.34f);
                p.colour = {g, g * 0.97f, g * 0.95f, 0.62f};
                p.colourEnd = {g * 1.5f, g * 1.5f, g * 1.5f, 0.0f};
                // Drag caps the drift at about speed over drag: 1.2 / 2.2, or some 0.55 sideways
                // at scale 1.
                p.drag = 2.2f;
                p.seeThrough = p.puff = true;
                Add(p);
            }
            for (int i = 0; i < 12; ++i) {  // debris
                Particle p;
                p.position = b.position + glm::vec3(0, 0.2f, 0);
                p.velocity = Spray({0, 1, 0}, 1.4f) * Rand(4.0f, 10.0f) * s;
                p.size = glm::vec3(Rand(0.06f, 0.16f)) * s;
                p.life = Rand(0.8f, 1.4f);
                p.colour = {0.12f, 0.1f, 0.09f, 1.0f};
                p.colourEnd = p.colour;
                p.gravity = 16.0f;
                p.settles = true;
                p.spin = {9, 6, 8};
                Add(p);
            }
            flashes_.push_back(
                {b.position + glm::vec3(0, 1.0f, 0), {1.0f, 0.6f, 0.25f}, 9.0f * s, 0.35f});
            break;
        }
        case EffectKind::Smoke: {
            for (int i = 0; i < 9; ++i) {
                Particle p;
                p.position = b.position + glm::vec3(Rand(-0.2f, 0.2f), 0.0f, Rand(-0.2f, 0.2f)) * s;
                p.velocity = glm::vec3(Rand(-0.3f, 0.3f), Rand(0.5f, 1.2f), Rand(-0.3f, 0.3f)) * s +
                             dir * 0.3f;
                p.size = glm::vec3(Rand(0.2f, 0.4f)) * s;
                p.growth = 3.0f;
                p.life = Rand(1.5f, 2.5f);
                const float g = Rand(0.35f, 0.5f);
                p.colour = tinted({g, g, g, 0.5f});
                p.colourEnd = {g, g, g, 0.0f};
                p.drag = 0.8f;
                p.seeThrough = p.puff = true;
                Add(p);
            }
            break;
        }
    }
}

// Ageing uses the shortened step too, so a one-second stall costs a particle only 0.1 of its life.
void Particles::Advance(float dt) {
    if (dt <= 0.0f) return;
    dt = std::min(dt, 0.1f);  // after a stall, do not fling everything through the floor
    for (Particle& p : particles_) {
        p.age += dt;
        // The clamp at the end of a step leaves a landed particle exactly at this height, so the
        // next step finds it resting. The velocity test lets one thrown upwards from the floor
        // leave it. Resting particles have already aged above, so they still expire.
        const bool resting =
            p.settles && p.position.y <= floorHeight + p.size.y * 0.5f && p.velocity.y <= 0.0f;
        if (resting) {
            p.velocity = glm::vec3(0.0f);
            p.spin = glm::vec3(0.0f);
            // The new thickness, 0.01, is under the 0.012 limit, so a drop splats only once. Its
            // centre stays where it was: a 0.08 drop rests at 0.04, the spot needs 0.005, so over
            // the next steps it falls the rest and settles again. The new rotation is about y
            // alone, which keeps the thin side upright.
            if (p.flattens && p.size.y > 0.012f) {  // a drop splats into a spot
                p.size = {p.size.x * 1.7f, 0.01f, p.size.z * 1.7f};
                p.rotation = glm::quat(glm::vec3(0.0f, Rand(0.0f, 3.14f), 0.0f));
            }
            continue;
        }
        p.velocity.y -= p.gravity * dt;
        // The exponential gives the same slowing for one long step as for two halves, and never
        // reverses the velocity, however large drag times dt is.
        p.velocity *= std::exp(-p.drag * dt);
        p.position += p.velocity * dt;
        if (glm::length(p.spin) > 0.0f)
            p.rotation = glm::normalize(p.rotation * glm::quat(p.spin * dt));
        if (p.settles) p.position.y = std::max(p.position.y, floorHeight + p.size.y * 0.5f);
    }
    // Removed only after the loop, which holds references into the list. The order of the rest is
    // kept, and Add relies on it to find the oldest at the front.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    for (FlashLight& f : flashes_) f.age += dt;
    std::erase_if(flashes_, [](const FlashLight& f) { return f.age >= f.life; });
}

// Appends without clearing, so the caller empties the lists between frames. Boxes come out in the
// order they were added, not sorted by depth.
void Particles::Collect(std::vector<Box>& solid, std::vector<Box>& seeThrough,
                        std::vector<Box>* puffs) const {
    for (const Particle& p : particles_) {
        // The lower bound on life keeps a zero life from dividing by zero.
        const float t = std::clamp(p.age / std::max(p.life, 1e-4f), 0.0f, 1.0f);
        if (p.puff && puffs) {
            // Grows fast at first and slows, as smoke does.
            const float grown = glm::mix(1.0f, p.growth, 1.0f - (1.0f - t) * (1.0f - t));
            // A puff is scaled evenly by size.x alone and ignores rotation. With growth 2.2 at
            // half its life, the eased mix is 0.75 and the scale 1.9, where a plain box would be
            // at 1.6.
            glm::mat4 m = glm::scale(glm::mat4(1.0f), glm::vec3(p.size.x * grown));
            m[3] = glm::vec4(p.position, 1.0f);
            puffs->push_back({m, glm::mix(p.colour, p.colourEnd, t), p.emissive});
            continue;
        }
        const glm::vec3 size = p.size * glm::mix(1.0f, p.growth, t);
        glm::mat4 m = glm::mat4_cast(p.rotation);
        // Scaling the rotation's columns sizes the box along its own axes before it is turned; the
        // position goes in last, unscaled.
        m[0] *= size.x;
        m[1] *= size.y;
        m[2] *= size.z;
        m[3] = glm::vec4(p.position, 1.0f);
        const Box box{m, glm::mix(p.colour, p.colourEnd, t), p.emissive};
        (p.seeThrough ? seeThrough : solid).push_back(box);
    }
}

}  // namespace quarrow
