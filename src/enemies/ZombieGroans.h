#pragma once
// The horde heard before it is seen: now and then a zombie near the local player groans, louder
// and more often the nearer the nearest one is and the more of them are close. A sound of this
// peer only; it draws on its own generator, never the game's, so it changes nothing a seeded
// game or a replay does.
#include <cstdint>
#include <random>

#include "platform/core/Component.h"

namespace quarrow {

class ZombieGroans : public Component {
public:
    // data/audio.toml [ZombieGroans]
    float hearingRange = 18.0f;  // units: farther zombies are not heard
    float slowest = 5.0f;        // seconds between groans with one zombie at the edge of hearing
    float fastest = 0.9f;        // ... with one right beside the player
    float quietest = 0.25f;      // volume scale at the edge of hearing (1 beside the player)

    // The next groan, for the nearest zombie's distance and the number within hearing.
    struct Plan {
        bool groan = false;
        float volume = 0.0f;   // 0..1 of the sound's own volume
        float seconds = 1.0f;  // until the next one is considered
    };
    Plan PlanFor(float nearest, int heard) const;

    void Update() override;

private:
    float wait_ = 2.0f;
    std::minstd_rand rng_{20261224u};
};

}  // namespace quarrow
