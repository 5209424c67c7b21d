#pragma once
// Steers an enemy along the flow field toward the alive player its cell leads to, attacks that
// player when close enough, and first deals with the sentry guns and barricades it has come up
// against. Runs on every peer; only the host's copy turns and moves the enemy (the others are
// placed by the replicated transform), every copy attacks against its own view.
//
// The host also watches each enemy's headway, so that none can hold a round for good: one that
// walks without getting anywhere (its body caught on a wall's corner or an item the field does not
// know) heads for the middle of the next cell until it has left its own, and one that gets nowhere
// at all for giveUpAfter seconds, neither walking off nor attacking, is put back at a spawner the
// field reaches.
#include <glm/glm.hpp>

#include <optional>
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
    float buffer = 100.0f;      // alignment tolerance for turning onto the field's heading
    float attackRange = 1.0f;   // units, three-dimensional
    float moveTimer = 0.5f;     // longest time between two turns onto the field's heading
    float blockedAfter = 0.4f;  // seconds of walking at under a third of the speed: blocked
    float giveUpAfter = 30.0f;  // seconds without headway before the host moves it to a spawner
    int enemyDamage = 10;       // per attack call
    Transform* enemyPosition = nullptr;  // this object's transform unless set
    Animator* zombieAnimator = nullptr;  // this object's animator unless set

    // Running state, per enemy life.
    bool canMove = true;                // false while paused or dead
    float resumeTime = 0.0f;            // engine time until which the enemy stays paused
    float lastMoveTime = 0.0f;          // engine time of the last turn onto the field's heading
    bool inSentryRange = false;         // read and written nowhere
    bool sentryBlocked = false;         // the first obstacle target is out of sight
    std::vector<ObjectRef> targetList;  // sentry guns and barricades to deal with, in order
    // The cell in which the host found the enemy blocked: there it heads for the middle of the
    // cell its own leads to, not along the cell's heading.
    std::optional<PathfindingTypes::GridPoint> blockedCell;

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
    // Host: puts the enemy at a random spawner whose cell the flow field reaches (any spawner
    // when none is reached); false when there is no spawner.
    bool ReturnToSpawner();

private:
    using GridPoint = PathfindingTypes::GridPoint;
    using Cell = PathfindingTypes::Cell;
    float Now() const;
    float Health();
    GameObject* TargetPlayer(const Cell& cell) const;
    void Steer(GridPoint g, const Cell& cell, const glm::vec3& player);
    // Host, each frame the enemy is free to act, before it acts: judges the walking since the
    // last judgement, and gives up on an enemy that has got nowhere for too long.
    // True when it moved the enemy (the frame is spent).
    bool WatchHeadway(GridPoint g);
    void ResetHeadway();
    // True when the enemy spent this frame on an obstacle target.
    bool DealWithObstacles(GridPoint g);
    void AttackObstacle(GameObject& target);
    void ChasePlayer(GameObject& player);
    void TurnTo(float yaw);
    void Face(const glm::vec3& point);
    void MoveForward();
    void PlayAttack();
    void AddTarget(GameObject& target);
    glm::vec3 CellCentre(GridPoint g) const;

    // Headway (host): where and when the enemy last got somewhere (or attacked, or was
    // paused), and the stretch being judged: where it began and how far the enemy was sent.
    glm::vec3 headwayFrom_{0.0f};
    float headwaySince_ = 0.0f;
    glm::vec3 stretchFrom_{0.0f};
    float stretchSent_ = 0.0f;
    bool attacked_ = false;  // since the last look at the headway
};

}  // namespace quarrow
