#pragma once
// Steers an enemy along the flow field toward the alive player its cell leads to, attacks that
// player when close enough, and first deals with the sentry guns and barricades it has come up
// against. Runs on every peer; only the host's copy turns and moves the enemy (the others are
// placed by the replicated transform), every copy attacks against its own view.
#include <glm/glm.hpp>

#include <vector>

#include "enemies/PathfindingGrid.h"
#include "net/EntityBehaviour.h"
#include "netmodel/EnemyState.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Engine.h"

namespace quarrow {

class Animator;
class EnemyPathfinding;
class InGameManager;
class IntersceneGlobal;

class EnemyMovement : public EntityBehaviour<EnemyState> {
public:
    static constexpr const char* kAttackClip = "ZombieAttack";

    // Found on creation.
    ComponentRef<InGameManager> inGameManager;
    ComponentRef<EnemyPathfinding> enemyPathfinding;
    ComponentRef<IntersceneGlobal> intersceneGlobal;

    // Scene data (data/enemies.toml). Speeds in units per second, times in seconds.
    float moveSpeed = 2.0f;           // adjusted by difficulty on start
    float moveSpeedDeduction = 0.5f;  // Easy
    float moveSpeedIncrease = 0.5f;   // Hard
    float moveSpeedIncreaseNightmare = 1.0f;
    float buffer = 100.0f;               // alignment tolerance for turning onto the field's heading
    float attackRange = 1.0f;            // units, three-dimensional
    float moveTimer = 0.5f;              // longest time between two turns onto the field's heading
    int enemyDamage = 10;                // per attack call
    Transform* enemyPosition = nullptr;  // this object's transform unless set
    Animator* zombieAnimator = nullptr;  // this object's animator unless set

    // Running state, per enemy life.
    bool canMove = true;                // false while paused or dead
    float resumeTime = 0.0f;            // engine time until which the enemy stays paused
    float lastMoveTime = 0.0f;          // engine time of the last turn onto the field's heading
    bool inSentryRange = false;         // read and written nowhere
    bool sentryBlocked = false;         // the first obstacle target is out of sight
    std::vector<ObjectRef> targetList;  // sentry guns and barricades to deal with, in order

    void Awake() override;
    void Attached() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& other) override;

    // Pauses for duration seconds unless a longer pause is running: 0 when it set the pause,
    // 1 when it left a longer one.
    int stopMovement(float duration);
    // A sentry gun whose range this enemy entered.
    void TargetSentry(GameObject& sentry);

private:
    using GridPoint = PathfindingTypes::GridPoint;
    using Cell = PathfindingTypes::Cell;
    float Now() const;
    float Health();
    GameObject* TargetPlayer(const Cell& cell) const;
    void Steer(GridPoint g, const Cell& cell, const glm::vec3& player);
    // True when the enemy spent this frame on an obstacle target.
    bool DealWithObstacles();
    void AttackObstacle(GameObject& target);
    void ChasePlayer(GameObject& player);
    void TurnTo(float yaw);
    void Face(const glm::vec3& point);
    void MoveForward();
    void PlayAttack();
    void AddTarget(GameObject& target);
};

}  // namespace quarrow
