/*
 * Runs a countdown that, on expiry, measures the living enemies around the local player, turns the
 * nearest distance and the head count into a plan, and plays one of three groans. The plan's
 * interval, varied by up to 30 percent, becomes the next countdown.
 */
#include "enemies/ZombieGroans.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "enemies/EnemyHealth.h"
#include "match/InGameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace quarrow {

ZombieGroans::Plan ZombieGroans::PlanFor(float nearest, int heard) const {
    Plan p;
    // Also keeps a zero range from reaching the division below.
    if (heard <= 0 || !(nearest < hearingRange) || hearingRange <= 0.0f) return p;
    const float closeness = 1.0f - std::max(nearest, 0.0f) / hearingRange;
    p.groan = true;
    // With the defaults, nearest 9 and heard 4 give closeness 0.5, volume 0.25 + 0.75 * 0.25 =
    // 0.4375 and 2.95 / 2 = 1.475 seconds.
    p.volume = quietest + (1.0f - quietest) * closeness * closeness;
    // A crowd groans more often than one, up to a point.
    p.seconds = (slowest + (fastest - slowest) * closeness) / std::sqrt(float(std::min(heard, 6)));
    return p;
}

void ZombieGroans::Update() {
    wait_ -= engine().time().deltaTime;
    if (wait_ > 0.0f) return;
    // Set before the early returns, so with no player or nobody near the search repeats each
    // second, not each frame.
    wait_ = 1.0f;
    InGameManager* manager = gameObject().GetComponent<InGameManager>();
    const GameObject* player = manager ? manager->localPlayer.get() : nullptr;
    if (!player || (manager && manager->gameOver)) return;
    const glm::vec3 at = player->transform().position();
    float nearest = 1e9f;
    int heard = 0;
    for (GameObject* z : engine().FindAllWithTag("Enemy")) {
        EnemyHealth* health = z->GetComponent<EnemyHealth>();
        if (!health || health->IsDead()) continue;
        const glm::vec3 d = z->transform().position() - at;
        // Height is ignored: distance is measured on the ground plane.
        const float distance = std::sqrt(d.x * d.x + d.z * d.z);
        if (distance >= hearingRange) continue;
        ++heard;
        nearest = std::min(nearest, distance);
    }
    const Plan plan = PlanFor(nearest, heard);
    if (!plan.groan) return;
    std::uniform_real_distribution<float> jitter(0.7f, 1.3f);
    std::uniform_int_distribution<int> voice(0, 2);
    wait_ = plan.seconds * jitter(rng_);
    if (AudioManager* audio = engine().FindComponent<AudioManager>())
        audio->PlaySound("Groan" + std::to_string(voice(rng_)), plan.volume);
}

}  // namespace quarrow
