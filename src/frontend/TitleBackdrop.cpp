/*
 * Sweeps a camera round an ellipse above a map and walks zombies between random spots on its
 * floor. Each zombie alternates between resting and walking: when its rest runs out it looks for a
 * spot whose whole path is clear, then goes there in a straight line without testing the ground
 * again. That holds only while the floor and obstacle map stay as they were when the path was
 * tested.
 */
#include "frontend/TitleBackdrop.h"

#include <cmath>

#include "enemies/EnemyModels.h"
#include "enemies/PathfindingGrid.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/model/Camera.h"

namespace quarrow {
namespace {
constexpr float kTau = 6.28318531f;
constexpr int kTargetTries = 12;
}  // namespace

// ---------------------------------------------------------------- the ground

bool BackdropGround::Walkable(glm::vec2 p) const {
    // Rectangles include their low edges and exclude their high ones. With no rectangles nothing
    // is walkable, and with no obstacle map the floor alone decides.
    bool onFloor = false;
    for (const auto& [lo, hi] : floor)
        if (p.x >= lo.x && p.y >= lo.y && p.x < hi.x && p.y < hi.y) {
            onFloor = true;
            break;
        }
    if (!onFloor) return false;
    if (!obstacles) return true;
    const PathfindingGrid::GridPoint g = obstacles->GameToGrid(p.x, p.y);
    // IsValid comes first so that the map is read only at cells it accepts; the row is z and the
    // column x.
    return obstacles->IsValid(g) && obstacles->obstacleMap(g.z, g.x) == 0;
}

bool BackdropGround::ClearPath(glm::vec2 from, glm::vec2 to, float radius) const {
    const float length = glm::distance(from, to);
    // Rounding up keeps samples at most 0.25 apart: a length of 1.1 gives 5 steps of 0.22. At
    // least one step avoids dividing by zero when both ends coincide.
    const int steps = std::max(1, int(std::ceil(length / 0.25f)));
    const glm::vec2 offsets[] = {{0, 0}, {radius, 0}, {-radius, 0}, {0, radius}, {0, -radius}};
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 p = glm::mix(from, to, float(i) / float(steps));
        for (glm::vec2 o : offsets)
            if (!Walkable(p + o)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- the camera

void BackdropCamera::Update() {
    lapTime += engine().time().deltaTime;
    // Subtracting a lap keeps the excess, so 180.02 becomes 0.02 and the camera does not jump.
    if (secondsPerLap > 0.0f && lapTime > secondsPerLap) lapTime -= secondsPerLap;
    Place();
}

void BackdropCamera::Place() {
    const float a = secondsPerLap > 0.0f ? kTau * lapTime / secondsPerLap : 0.0f;
    const glm::vec2 look = centre + glm::vec2(radius.x * std::cos(a), radius.y * std::sin(a));
    // With height 14 and pitch 52 this is about 10.9 units, so the camera stands that far back
    // along Z from the point.
    const float back = height / std::tan(glm::radians(pitch));  // the look falls this far ahead
    transform().SetPosition({look.x - sideways, floorY + height, look.y - back});
    transform().SetRotation(LookDown(pitch));
}

// ---------------------------------------------------------------- the zombies

void WanderingZombie::Start() {
    animator_ = gameObject().GetComponent<Animator>();
    if (animator_) animator_->Play(kWalkClip);
    target = {transform().position().x, transform().position().z};
    resting = Random::Range(0.0f, restSeconds.y);  // they do not all set off at once
    transform().SetYaw(Random::Range(0.0f, 360.0f));
}

bool WanderingZombie::PickTarget() {
    if (!ground) return false;
    const glm::vec2 here{transform().position().x, transform().position().z};
    for (int i = 0; i < kTargetTries; ++i) {
        const float angle = Random::Range(0.0f, kTau);
        const float distance = Random::Range(reach * 0.3f, reach);
        const glm::vec2 spot = here + distance * glm::vec2(std::cos(angle), std::sin(angle));
        if (ground->ClearPath(here, spot, radius)) {
            target = spot;
            return true;
        }
    }
    return false;
}

void WanderingZombie::Update() {
    const float dt = engine().time().deltaTime;
    if (!walking) {
        resting -= dt;
        if (resting > 0.0f) return;
        walking = PickTarget();
        // A failed search waits the shortest rest, so the path tests do not run again on the next
        // frame.
        if (!walking) resting = restSeconds.x;
        if (animator_) animator_->speed = walking ? 1.0f : 0.0f;
        return;
    }
    Walk(dt);
}

void WanderingZombie::Walk(float dt) {
    const glm::vec3 p = transform().position();
    const glm::vec2 here{p.x, p.z};
    const glm::vec2 to = target - here;
    const float left = glm::length(to);
    const float step = speed * dt;
    // Landing exactly on the target prevents overshoot, and also catches a zero distance before
    // the division below.
    if (left <= step) {
        transform().SetPosition({target.x, p.y, target.y});
        walking = false;
        resting = Random::Range(restSeconds.x, restSeconds.y);
        if (animator_) animator_->speed = 0.0f;  // stands in the middle of a stride
        return;
    }
    const glm::vec2 direction = to / left;
    Face(direction, dt);
    const glm::vec2 next = here + direction * step;
    transform().SetPosition({next.x, p.y, next.y});
}

void WanderingZombie::Face(glm::vec2 direction, float dt) {
    const float wanted = glm::degrees(std::atan2(direction.x, direction.y));
    // The remainder picks the shorter way round: from yaw 170 to -170 the difference of -340
    // becomes a turn of 20.
    float turn = std::remainder(wanted - transform().yaw(), 360.0f);
    const float most = turnSpeed * dt;
    turn = std::clamp(turn, -most, most);
    transform().SetYaw(transform().yaw() + turn);
}

}  // namespace quarrow
