#include "player/PlayerMovement.h"

#include <cmath>

#include "match/InGameManager.h"
#include "platform/core/Animator.h"
#include "platform/input/InputState.h"
#include "platform/model/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {
namespace {
constexpr float kMinAxis = 0.01f;

struct WeaponStates {
    std::string_view walking, idle;
};

WeaponStates StatesFor(std::string_view w) {
    if (w == "Pistol") return {"WalkingPistol", "IdlePistol"};
    if (w == "SMG" || w == "Shotgun" || w == "Rifle" || w == "Grenade Launcher")
        return {"WalkingRifle", "IdleRifle"};
    if (w == "LMG") return {"WalkingLMG", "IdleLMG"};
    if (w == "Rocket Launcher") return {"WalkingRocketLauncher", "IdleRocketLauncher"};
    if (w == "Knife" || w == "Grenade" || w == "Mine" || w == "Sentry Gun" || w == "Barricade")
        return {"WalkingKnife", "IdleKnife"};
    return {};
}
}  // namespace

std::string_view PlayerMovement::WalkingState(std::string_view weaponName) {
    return StatesFor(weaponName).walking;
}

std::string_view PlayerMovement::IdleState(std::string_view weaponName) {
    return StatesFor(weaponName).idle;
}

void PlayerMovement::Awake() {
    gamepad_ = GamepadJoystick(&engine());
}

void PlayerMovement::Start() {
    controls = Tools::loadControls(engine().settings());
    if (InGameManager* m = manager_.Get(engine())) moveSpeed = m->playerMoveSpeed;
    receivingJoystickInput = false;
    aimWithMouse = MouseAimOn(engine());
}

void PlayerMovement::Attached() {
    state().BindTransform("PlayerTransform", gameObject());
    if (playerAnimator) state().BindAnimator(*playerAnimator);
    // Other peers' copies follow the owner's transform; a dynamic body would fight it.
    if (!isOwner() && playerBody) playerBody->type = Rigidbody::Type::Kinematic;
}

void PlayerMovement::UpdateControls() {
    controls = Tools::loadControls(engine().settings());
    aimWithMouse = MouseAimOn(engine());
}

void PlayerMovement::Update() {
    if (isOwner()) InputAndMovement();
    Animation();
}

// ---------------------------------------------------------------- input and movement (owner)

void PlayerMovement::InputAndMovement() {
    if (playerAnimator) playerAnimator->speed = 1.0f;
    if (joystick)
        receivingJoystickInput = std::abs(joystick->Horizontal()) > joystickSensitivity ||
                                 std::abs(joystick->Vertical()) > joystickSensitivity;
    PlayerState& s = state();
    InGameManager* manager = manager_.Get(engine());
    const bool gameOver = manager && manager->gameOver;
    if (gameOver || s.IsDead() || s.IsDying()) {
        // Dying with health left (a revive in the middle of the clip) keeps its momentum.
        if (gameOver || s.PlayerHealth() <= 0.0f || s.IsDead()) SetVelocity(glm::vec3(0.0f));
        return;
    }
    LeaveWalls();
    xAxis = zAxis = 0.0f;
    if (const InputState* in = engine().Get<InputState>()) {
        if (in->GetKey(controls.Key("upP1"))) zAxis += 1.0f;
        if (in->GetKey(controls.Key("downP1"))) zAxis -= 1.0f;
        if (in->GetKey(controls.Key("leftP1"))) xAxis -= 1.0f;
        if (in->GetKey(controls.Key("rightP1"))) xAxis += 1.0f;
    }
    const bool knifeRunning = s.PlayingKnifeAnimation();
    const bool knifeBusy = knifeRunning || animationState == kKnifeAttack;
    const bool keysHeld = std::abs(xAxis) > kMinAxis || std::abs(zAxis) > kMinAxis;
    if (keysHeld && !knifeBusy) {
        Move(xAxis, zAxis, 1.0f);  // diagonals too: as fast as straight
        SetAnimationState(kWalking);
    } else if (receivingJoystickInput) {
        if (!knifeBusy) {
            xAxis = joystick->Horizontal();
            zAxis = joystick->Vertical();
            // A square-gated stick reaches (1, 1) in a corner: never faster than a key.
            Move(xAxis, zAxis, std::min(1.0f, std::sqrt(xAxis * xAxis + zAxis * zAxis)));
            SetAnimationState(kWalking);
        } else if (knifeRunning) {
            SetVelocity(glm::vec3(0.0f));
        }
    } else {
        SetVelocity(glm::vec3(0.0f));
        if (s.PlayerHealth() > 0.0f && !knifeBusy) SetAnimationState(kIdle);
    }
    KeepReleasedDiagonal(keysHeld && !knifeBusy);
    AimWithStick();
    AimWithMouse();
}

// A crowd of the host's enemies (on this peer bodies that nothing pushes back) can press the
// player into a wall, and inside a wall two cells thick the two boxes push it opposite ways for
// good: out of every enemy's reach, so that the round never ended. The player is put on the
// nearest spot clear of every fixed body instead.
void PlayerMovement::LeaveWalls() {
    const QueryFilter fixedBodies{
        .hitTriggers = false, .ignore = &gameObject(), .accept = [](const Collider& c) {
            return !c.gameObject().GetComponent<Rigidbody>();
        }};
    Physics& physics = engine().physics();
    const glm::vec3 p = transform().position();
    if (physics.OverlapSphere(p, 0.01f, fixedBodies).empty()) return;
    const Collider* body = gameObject().GetComponent<Collider>();
    const float radius = body && body->shape == Collider::Shape::Circle ? body->radius : 0.35f;
    for (float reach = 0.25f; reach <= 3.0f; reach += 0.25f)
        for (int k = 0; k < 8; ++k) {
            const float a = glm::radians(45.0f * float(k));
            const glm::vec3 q = p + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * reach;
            if (!physics.OverlapSphere(q, radius, fixedBodies).empty()) continue;
            transform().SetPosition(q);
            return;
        }
}

// Lifting W and D a frame apart would leave the player facing the key lifted last, so standing
// still one could only aim four ways: a diagonal let go within a few frames stays the facing.
void PlayerMovement::KeepReleasedDiagonal(bool keysHeld) {
    if (keysHeld && std::abs(xAxis) > kMinAxis && std::abs(zAxis) > kMinAxis) {
        diagonalYaw_ = glm::degrees(std::atan2(xAxis, zAxis));
        framesSinceDiagonal_ = 0;
    } else if (keysWereHeld_ && !keysHeld && framesSinceDiagonal_ <= diagonalReleaseFrames) {
        transform().SetRotation(YawRotation(diagonalYaw_));
    } else if (framesSinceDiagonal_ <= diagonalReleaseFrames) {
        ++framesSinceDiagonal_;
    }
    keysWereHeld_ = keysHeld;
}

void PlayerMovement::Move(float horizontal, float vertical, float magnitude) {
    if (ActiveWeaponName() == "LMG") magnitude /= movementReductionLMG;
    transform().SetRotation(YawRotation(glm::degrees(std::atan2(horizontal, vertical))));
    SetVelocity(transform().forward() * moveSpeed * magnitude);
    if (playerAnimator) playerAnimator->speed = magnitude;
}

void PlayerMovement::AimWithStick() {
    if (!aimWithRightStick) return;
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    // Facing is the aim: the stick turns the character, the walk keeps its own direction.
    if (const auto aim = AimStick(*in))
        transform().SetRotation(YawRotation(glm::degrees(std::atan2(aim->x, aim->y))));
}

void PlayerMovement::AimWithMouse() {
    if (!aimWithMouse) return;
    const InputState* in = engine().Get<InputState>();
    const Camera* camera = Camera::main(engine());
    // The pointer is mapped through the window size the input reported, not the screen's: a
    // replay of this game in another window (or headless) then turns the player alike.
    if (!in || !camera || in->pointerSpace().x <= 0.0f) return;
    const glm::vec3 at = transform().position();
    const auto target = PointerOnPlane(*camera, in->mousePosition(), in->pointerSpace(), at.y);
    if (!target) return;
    const glm::vec2 to{target->x - at.x, target->z - at.z};
    // A pointer right on the player gives no direction worth turning to.
    if (glm::length(to) < 0.05f) return;
    transform().SetRotation(YawRotation(glm::degrees(std::atan2(to.x, to.y))));
}

void PlayerMovement::KnifeAttack() {
    SetAnimationState(kKnifeAttack);
}

// ---------------------------------------------------------------- animation (every peer)

void PlayerMovement::Animation() {
    PlayerState& s = state();
    if (s.IsDead()) {
        InGameManager* manager = manager_.Get(engine());
        if (manager && !manager->alivePlayers.empty())
            if (GameObject* first = manager->alivePlayers.front().get())
                deathPosition = first->transform().position() + glm::vec3(0, deathYPosition, 0);
        transform().SetPosition(deathPosition);
    }
    animationState = s.animationState();
    if (animationState == kIdle) {
        IdleAnimation();
    } else if (animationState == kWalking) {
        WalkAnimation();
    } else if (animationState == kKnifeAttack) {
        const double now = engine().time().time;
        if (!s.PlayingKnifeAnimation()) {
            if (isOwner()) s.SetPlayingKnifeAnimation(true);
            if (playerAnimator) {
                playerAnimator->speed = 1.0f;
                if (playerAnimator->current() != "KnifeAttack" || playerAnimator->finished())
                    playerAnimator->Restart("KnifeAttack");
            }
            knifeAnimationEnd = now + double(knifeAttackLength);
        } else if (now > knifeAnimationEnd) {
            if (isOwner()) {
                s.SetPlayingKnifeAnimation(false);
                s.SetanimationState(kIdle);
            }
            animationState = kIdle;
        }
    }
}

// Health at 0 counts as dying too: another peer's copy may hear of the death before IsDying.
bool PlayerMovement::HoldsItsClip() {
    PlayerState& s = state();
    return s.PlayingKnifeAnimation() || s.IsDying() || s.PlayerHealth() <= 0.0f || !playerAnimator;
}

void PlayerMovement::WalkAnimation() {
    if (HoldsItsClip()) return;
    const std::string_view clip = WalkingState(ActiveWeaponName());
    if (!clip.empty()) playerAnimator->Play(clip);
}

void PlayerMovement::IdleAnimation() {
    if (HoldsItsClip()) return;
    const std::string_view clip = IdleState(ActiveWeaponName());
    if (!clip.empty()) playerAnimator->Play(clip);
}

// ---------------------------------------------------------------- helpers

void PlayerMovement::SetAnimationState(int s) {
    animationState = s;
    if (isOwner()) state().SetanimationState(s);
}

void PlayerMovement::SetVelocity(const glm::vec3& v) {
    if (playerBody) playerBody->SetVelocity(v);
}

std::string PlayerMovement::ActiveWeaponName() {
    const int active = state().ActiveWeapon();
    if (active < 0 || active >= PlayerState::WeaponArrayLength) return {};
    return std::string(state().WeaponArray(active).WeaponName());
}

}  // namespace quarrow
