#pragma once
// Walks the character. On the peer that owns the player it turns the P1 movement keys, or the
// movement joystick (touch stick or gamepad), into a facing and a velocity of the player's rigid
// body and decides between idling, walking and the knife attack; on every peer it plays the
// animation state of the replicated animationState and the equipped weapon, and parks a dead
// player's object above the first living player.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "net/EntityBehaviour.h"
#include "netmodel/PlayerState.h"
#include "player/BindingTable.h"
#include "player/ControlsUser.h"
#include "player/ManagerLink.h"
#include "player/PlayerInput.h"

namespace quarrow {

class Animator;
class InGameManager;
class PlayerHealth;
class PlayerRef;
class Rigidbody;

class PlayerMovement : public EntityBehaviour<PlayerState>, public ControlsUser {
public:
    static constexpr int kIdle = 0, kWalking = 1, kKnifeAttack = 2;

    // Scene data (the player template, data/player.toml).
    PlayerRef* playerRef = nullptr;
    PlayerHealth* playerHealthScript = nullptr;
    Rigidbody* playerBody = nullptr;
    Animator* playerAnimator = nullptr;
    float deathYPosition = 12.0f;       // units above the first living player
    float movementReductionLMG = 1.5f;  // speed divisor while the LMG is equipped
    float knifeAttackLength = 0.45f;    // seconds
    float joystickSensitivity = 0.15f;  // dead zone of each joystick axis
    // Set on the owner: the touch controls' stick (5.5), else the gamepad's left stick.
    Joystick* joystick = nullptr;
    // Turn to face the gamepad's right stick while it is pushed (twin-stick aiming).
    bool aimWithRightStick = true;
    // A diagonal held on the keys is kept as the facing when both keys come up within this many
    // frames of each other (people never lift two fingers at exactly the same moment).
    int diagonalReleaseFrames = 6;
    // Face the mouse pointer ("aimWithMouse", read on start and with the bindings).
    bool aimWithMouse = false;

    // Running state, per life of the object (reset on start).
    BindingTable controls;
    float moveSpeed = 0.0f;  // units per second, from InGameManager.playerMoveSpeed on start
    float zAxis = 0.0f, xAxis = 0.0f;
    bool receivingJoystickInput = false;
    double knifeAnimationEnd = 0.0;  // engine time
    int animationState = kIdle;      // local copy of the replicated animationState
    glm::vec3 deathPosition{0.0f};

    void Awake() override;
    void Start() override;
    void Attached() override;
    void Update() override;

    void Move(float horizontal, float vertical, float magnitude);
    void KnifeAttack();
    void WalkAnimation();
    void IdleAnimation();
    void UpdateControls() override;

    // The walking and idle states for a weapon name; "" for a name outside the table.
    static std::string_view WalkingState(std::string_view weaponName);
    static std::string_view IdleState(std::string_view weaponName);
    // The gamepad's left stick, wired as the joystick on a desktop (PlayerRef.Initialize).
    Joystick& gamepadJoystick() { return gamepad_; }

private:
    void InputAndMovement();
    void LeaveWalls();
    void Animation();
    void AimWithStick();
    void AimWithMouse();
    void KeepReleasedDiagonal(bool keysHeld);
    bool HoldsItsClip();
    void SetAnimationState(int s);
    void SetVelocity(const glm::vec3& v);
    std::string ActiveWeaponName();

    GamepadJoystick gamepad_;
    float diagonalYaw_ = 0.0f;  // the last diagonal walked on the keys, degrees
    int framesSinceDiagonal_ = 1 << 20;
    bool keysWereHeld_ = false;
    ManagerLink manager_;
};

}  // namespace quarrow
