#include "enemies/EnemyMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "enemies/EnemyHooks.h"
#include "enemies/EnemyPathfinding.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace quarrow {
namespace {
constexpr glm::vec3 kBelowGround{0.0f, -10.0f, 0.0f};

bool IsPartOf(const GameObject* o, const GameObject* whole) {
    for (; o; o = o->parent())
        if (o == whole) return true;
    return false;
}
}  // namespace

void EnemyMovement::Awake() {
    if (!enemyPosition) enemyPosition = &transform();
    if (!zombieAnimator) zombieAnimator = gameObject().GetComponent<Animator>();
    // Out of sight until the spawner places it.
    transform().SetPosition(kBelowGround);
    enemyPathfinding = engine().FindComponent<EnemyPathfinding>();
    inGameManager = enemyPathfinding ? enemyPathfinding->inGameManagerScript.get() : nullptr;
    intersceneGlobal = inGameManager && inGameManager->intersceneGlobal
                           ? inGameManager->intersceneGlobal.get()
                           : IntersceneGlobal::Find(engine());
}

void EnemyMovement::Attached() {
    // Bound at once rather than on start, so the creation that reaches the other peers already
    // carries where the spawner placed the enemy.
    state().BindTransform("EnemyTransform", gameObject());
    if (zombieAnimator) state().BindAnimator(*zombieAnimator);
}

void EnemyMovement::Start() {
    canMove = true;
    switch (intersceneGlobal ? intersceneGlobal->difficulty : Difficulty::Normal) {
        case Difficulty::Easy:
            moveSpeed -= moveSpeedDeduction;
            break;
        case Difficulty::Hard:
            moveSpeed += moveSpeedIncrease;
            break;
        case Difficulty::Nightmare:
            moveSpeed += moveSpeedIncreaseNightmare;
            break;
        default:
            break;
    }
}

float EnemyMovement::Now() const {
    return float(engine().time().time);
}

float EnemyMovement::Health() {
    return state().EnemyHealth();
}

int EnemyMovement::stopMovement(float duration) {
    const float until = Now() + duration;
    if (resumeTime < until) {
        resumeTime = until;
        return 0;
    }
    return 1;
}

void EnemyMovement::TargetSentry(GameObject& sentry) {
    AddTarget(sentry);
}

void EnemyMovement::OnCollisionEnter(const Collision& other) {
    if (other.tag == "Barricade" && other.gameObject) AddTarget(*other.gameObject);
}

void EnemyMovement::AddTarget(GameObject& target) {
    const ObjectRef ref(&target);
    if (std::find(targetList.begin(), targetList.end(), ref) == targetList.end())
        targetList.push_back(ref);
}

// ---------------------------------------------------------------- per frame

void EnemyMovement::Update() {
    if (!enemyPathfinding || !inGameManager) {
        Log::Info("controlScript not found (or no alivePlayers in InGameManager)");
        return;
    }
    const glm::vec3 e = enemyPosition->position();
    const GridPoint g = enemyPathfinding->GameToGrid(e.x, e.z);
    if (!enemyPathfinding->IsValid(g)) return;  // outside the grid an enemy does nothing
    canMove = Now() > resumeTime;
    if (Health() <= 0.0f) {
        canMove = false;
        return;
    }
    if (!canMove) return;
    const Cell c = enemyPathfinding->GetCellDetails(g);
    GameObject* p = TargetPlayer(c);
    if (!p) return;  // nobody alive to hunt
    Steer(g, c, p->transform().position());
    if (DealWithObstacles()) return;
    ChasePlayer(*p);
}

GameObject* EnemyMovement::TargetPlayer(const Cell& c) const {
    const std::vector<ObjectRef>& alive = inGameManager->alivePlayers;
    if (c.closestPlayer >= 0 && std::size_t(c.closestPlayer) < alive.size())
        if (GameObject* p = alive[std::size_t(c.closestPlayer)].get()) return p;
    // A cell never reached, or written for an alive list that has changed since, names nobody
    // alive: the nearest alive player stands in.
    const glm::vec3 e = enemyPosition->position();
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const ObjectRef& ref : alive) {
        GameObject* o = ref.get();
        if (!o) continue;
        const float d = glm::distance(o->transform().position(), e);
        if (d < best) best = d, nearest = o;
    }
    return nearest;
}

void EnemyMovement::Steer(GridPoint g, const Cell& c, const glm::vec3& player) {
    // An unreached cell leads nowhere, and the player's own cell leads to itself: there the
    // enemy heads straight for the player.
    if (c.distance == PathfindingTypes::kUnreached || c.parent == g) {
        Face(player);
        lastMoveTime = Now();
        return;
    }
    const float dx = float(c.parent.x - g.x), dz = float(c.parent.z - g.z);
    const glm::vec3 e = enemyPosition->position();
    const float ox = e.x - std::floor(e.x) - 0.5f, oz = e.z - std::floor(e.z) - 0.5f;
    if (std::abs(ox * dx - oz * dz) < buffer || Now() - lastMoveTime > moveTimer) {
        TurnTo(c.direction);
        lastMoveTime = Now();
    }
}

bool EnemyMovement::DealWithObstacles() {
    if (targetList.empty()) return false;
    GameObject* t = targetList.front().get();
    if (!t) {
        targetList.erase(targetList.begin());
        return !targetList.empty() && !sentryBlocked;
    }
    const glm::vec3 from = transform().position();
    const glm::vec3 to = t->transform().position();
    glm::vec3 ray = to - from;
    ray.y = 0.0f;
    const float reach = glm::length(ray);
    std::optional<RaycastHit> hit;
    if (reach > 1e-4f) {
        hit = engine().physics().Raycast(from, ray, reach + 1.0f, {.ignore = &gameObject()});
        if (!hit) return !sentryBlocked;
    }
    const bool inSight = !hit || hit->gameObject->tag == "Sentry" ||
                         hit->gameObject->tag == "Enemy" || t->tag == "Barricade" ||
                         IsPartOf(hit->gameObject, t);
    if (!inSight) {
        sentryBlocked = true;
        std::rotate(targetList.begin(), targetList.begin() + 1, targetList.end());
        return false;
    }
    sentryBlocked = false;
    Face(to);
    if (glm::distance(enemyPosition->position(), to) <= attackRange)
        AttackObstacle(*t);
    else
        MoveForward();
    return true;
}

void EnemyMovement::AttackObstacle(GameObject& target) {
    PlayAttack();
    EnemyHooks& hooks = EnemyHooks::Of(engine());
    const float damage = float(enemyDamage);
    if (hooks.damageSentryGun && hooks.damageSentryGun(target, damage)) return;
    if (hooks.damageBarricade && hooks.damageBarricade(target, damage)) return;
    Log::Error("No component to give damage to");
}

void EnemyMovement::ChasePlayer(GameObject& player) {
    const glm::vec3 p = player.transform().position();
    if (glm::distance(enemyPosition->position(), p) > attackRange) {
        MoveForward();
        return;
    }
    Face(p);
    PlayAttack();
    // No cooldown here: the victim's grace period limits how often damage lands.
    if (auto& damage = EnemyHooks::Of(engine()).damagePlayer)
        damage(player, float(enemyDamage), "enemy");
}

// ---------------------------------------------------------------- the host's transform

void EnemyMovement::TurnTo(float yaw) {
    if (isOwner()) enemyPosition->SetRotation(YawRotation(yaw));
}

void EnemyMovement::Face(const glm::vec3& point) {
    const glm::vec3 e = enemyPosition->position();
    const float dz = point.z - e.z, dx = point.x - e.x;
    if (dx == 0.0f && dz == 0.0f) return;
    TurnTo(90.0f - std::atan2(dz, dx) * 57.2957764f);
}

void EnemyMovement::MoveForward() {
    if (!isOwner()) return;
    glm::vec3 step = enemyPosition->forward() * (moveSpeed * engine().time().deltaTime);
    step.y = 0.0f;
    enemyPosition->SetPosition(enemyPosition->position() + step);
}

void EnemyMovement::PlayAttack() {
    if (zombieAnimator) zombieAnimator->Play(kAttackClip);
}

}  // namespace quarrow
