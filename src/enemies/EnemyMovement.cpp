#include "enemies/EnemyMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "enemies/EnemyHooks.h"
#include "enemies/EnemyPathfinding.h"
#include "enemies/EnemySpawning.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace quarrow {
namespace {
constexpr glm::vec3 kBelowGround{0.0f, -10.0f, 0.0f};

bool IsPartOf(const GameObject* o, const GameObject* whole) {
    for (; o; o = o->parent())
        if (o == whole) return true;
    return false;
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// How far an enemy must get from where it last stood to have made headway.
constexpr float kHeadway = 1.0f;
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
    ResetHeadway();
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
    canMove = Now() > resumeTime;
    if (Health() <= 0.0f) {
        canMove = false;
        return;
    }
    // Off the grid (pushed or put there) no cell leads anywhere, as on a cell never reached:
    // the enemy heads for the nearest alive player, which brings it back onto the grid.
    Cell c;
    c.closestPlayer = -1;
    if (enemyPathfinding->IsValid(g)) c = enemyPathfinding->GetCellDetails(g);
    GameObject* p = canMove ? TargetPlayer(c) : nullptr;
    if (!p) {  // paused, or nobody alive to hunt: no headway is due
        ResetHeadway();
        return;
    }
    if (WatchHeadway(g)) return;
    Steer(g, c, p->transform().position());
    if (DealWithObstacles(g)) return;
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
    if (blockedCell && !(*blockedCell == g)) blockedCell.reset();
    // An unreached cell leads nowhere, and the player's own cell leads to itself: there the
    // enemy heads straight for the player.
    if (c.distance == PathfindingTypes::kUnreached || c.parent == g) {
        Face(player);
        lastMoveTime = Now();
        return;
    }
    // The heading is right from the cell's middle; from its edge the body can run into the
    // corner of a blocked cell beside the next one, and there the cells' headings hold it. A
    // blocked enemy heads for the next cell's middle instead, which slides it off the corner.
    if (blockedCell) {
        Face(CellCentre(c.parent));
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

glm::vec3 EnemyMovement::CellCentre(GridPoint g) const {
    return {float(enemyPathfinding->topLeftX + g.x) + 0.5f, enemyPosition->position().y,
            float(enemyPathfinding->topLeftZ + g.z) + 0.5f};
}

bool EnemyMovement::DealWithObstacles(GridPoint g) {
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
    // A ray that hits nothing (it starts inside the target's collider) finds nothing in the
    // way either: the target is in sight.
    std::optional<RaycastHit> hit;
    if (reach > 1e-4f)
        hit = engine().physics().Raycast(from, ray, reach + 1.0f, {.ignore = &gameObject()});
    const bool inSight = !hit || hit->gameObject->tag == "Sentry" ||
                         hit->gameObject->tag == "Enemy" || t->tag == "Barricade" ||
                         IsPartOf(hit->gameObject, t);
    if (!inSight) {
        sentryBlocked = true;
        std::rotate(targetList.begin(), targetList.begin() + 1, targetList.end());
        return false;
    }
    sentryBlocked = false;
    const bool inReach = glm::distance(enemyPosition->position(), to) <= attackRange;
    // Blocked on the way to it (the line to it is clear, the body's path is not): the field
    // leads on until the enemy has left this cell.
    if (!inReach && blockedCell && *blockedCell == g) return false;
    Face(to);
    if (inReach)
        AttackObstacle(*t);
    else
        MoveForward();
    return true;
}

void EnemyMovement::AttackObstacle(GameObject& target) {
    PlayAttack();
    attacked_ = true;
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
    attacked_ = true;
    // No cooldown here: the victim's grace period limits how often damage lands.
    if (auto& damage = EnemyHooks::Of(engine()).damagePlayer)
        damage(player, float(enemyDamage), "enemy");
}

// ---------------------------------------------------------------- headway (host)

void EnemyMovement::ResetHeadway() {
    headwayFrom_ = stretchFrom_ = enemyPosition->position();
    headwaySince_ = Now();
    stretchSent_ = 0.0f;
    attacked_ = false;
}

bool EnemyMovement::WatchHeadway(GridPoint g) {
    if (!isOwner()) return false;
    if (attacked_) {
        ResetHeadway();
        return false;
    }
    const glm::vec3 e = enemyPosition->position();
    if (stretchSent_ > 0.0f && stretchSent_ >= moveSpeed * blockedAfter) {
        if (FlatDistance(e, stretchFrom_) < stretchSent_ / 3.0f) blockedCell = g;
        stretchFrom_ = e;
        stretchSent_ = 0.0f;
    }
    if (FlatDistance(e, headwayFrom_) >= kHeadway) {
        headwayFrom_ = e;
        headwaySince_ = Now();
        return false;
    }
    if (Now() - headwaySince_ <= giveUpAfter) return false;
    Log::Infof("An enemy got nowhere for {:.0f} s at ({:.1f}, {:.1f}): it goes back to a spawner",
               giveUpAfter, e.x, e.z);
    if (!ReturnToSpawner()) ResetHeadway();  // no spawner yet: it waits as long again
    return true;
}

bool EnemyMovement::ReturnToSpawner() {
    EnemySpawning* spawning = EnemySpawning::Find(engine());
    if (!spawning || !enemyPathfinding) return false;
    std::vector<glm::vec3> reached, all;
    for (const Spawners& s : spawning->spawners) {
        const GameObject* o = s.spawnPoint.get();
        if (!o) continue;
        const glm::vec3 at = o->transform().position();
        all.push_back(at);
        const GridPoint g = enemyPathfinding->GameToGrid(at.x, at.z);
        if (enemyPathfinding->IsValid(g) &&
            enemyPathfinding->GetCellDetails(g).distance != PathfindingTypes::kUnreached)
            reached.push_back(at);
    }
    const std::vector<glm::vec3>& from = reached.empty() ? all : reached;
    if (from.empty()) return false;
    const glm::vec3 at = from[std::size_t(Random::Range(0, int(from.size())))];
    enemyPosition->SetPosition({at.x, enemyPosition->position().y, at.z});
    if (Rigidbody* body = gameObject().GetComponent<Rigidbody>())
        body->SetVelocity(glm::vec3(0.0f));
    targetList.clear();
    sentryBlocked = false;
    blockedCell.reset();
    ResetHeadway();
    return true;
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
    stretchSent_ += moveSpeed * engine().time().deltaTime;
    glm::vec3 step = enemyPosition->forward() * (moveSpeed * engine().time().deltaTime);
    step.y = 0.0f;
    enemyPosition->SetPosition(enemyPosition->position() + step);
}

void EnemyMovement::PlayAttack() {
    if (zombieAnimator) zombieAnimator->Play(kAttackClip);
}

}  // namespace quarrow
