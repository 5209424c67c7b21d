/*
 * Computes the player's poses from formulas instead of stored keyframes. AddPlayerClips turns each
 * Hold into a walking and an idle clip, then adds the knife attack and the death. A clip maps
 * phase, the elapsed fraction of its length, to part rotations and offsets and keeps no state
 * between calls. The model faces +Z, so a negative X angle lifts a hanging limb forward.
 */
#include "player/PlayerClips.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "player/CostumeLook.h"

namespace quarrow {
namespace {

constexpr float kTau = 6.2831853f;

glm::quat X(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat Y(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
glm::quat Z(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

// Starts and ends with zero slope, so stages join without a jerk: 0.25 gives 0.156 and 0.5 gives
// 0.5. The clamp matters to Death, whose argument passes 1 and must hold there.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How a weapon is held: the arms' rotations and how much walking swings them.
struct Hold {
    glm::quat armR, armL;
    float armSwing;  // degrees either way while walking
    float legSwing;
    float bob;  // units the upper body rises twice per cycle
    glm::quat head{1, 0, 0, 0};
};

// In a product the right factor acts first: X lifts the arm, then Y swings it. A positive Y brings
// the left arm inwards, a negative Y the right, so both reach the weapon.
const Hold kPistol{Y(-4) * X(-88), Y(28) * X(-80), 3, 34, 0.04f};
const Hold kRifle{Y(-8) * X(-78), Y(38) * X(-84), 3, 32, 0.04f};
const Hold kLMG{Y(-5) * X(-55), Y(40) * X(-50), 3, 26, 0.03f};
const Hold kRocket{Y(-8) * X(-100), Y(45) * X(-92), 2, 30, 0.035f, Z(8)};
const Hold kKnife{X(-15), X(0), 28, 36, 0.045f};

// The legs are left out so the feet keep their height.
void UpperBody(Pose& p, float rise) {
    for (const char* part : {"torso", "head", "armL", "armR", "weapon"}) p[part].offset.y = rise;
}

AnimationClip Walking(const char* name, const Hold& h, float seconds) {
    AnimationClip c;
    c.name = name;
    c.length = seconds;
    c.pose = [h](float phase, Pose& p) {
        const float s = std::sin(phase * kTau);
        // Each arm swings against the leg on its side. For the pistol at phase 0.25, s is 1: legL
        // is 34 degrees back, legR 34 forward and the bob 0; at phase 0 the legs meet and the bob
        // is 0.04.
        p["legL"].rotation = X(h.legSwing * s);
        p["legR"].rotation = X(-h.legSwing * s);
        p["armL"].rotation = X(-h.armSwing * s) * h.armL;
        p["armR"].rotation = X(h.armSwing * s) * h.armR;
        p["torso"].rotation = Y(3.0f * s);
        p["head"].rotation = h.head;
        UpperBody(p, std::abs(std::cos(phase * kTau)) * h.bob);
    };
    return c;
}

AnimationClip Idle(const char* name, const Hold& h, float seconds) {
    AnimationClip c;
    c.name = name;
    c.length = seconds;
    c.pose = [h](float phase, Pose& p) {
        const float s = std::sin(phase * kTau);
        p["armL"].rotation = X(-1.5f * s) * h.armL;
        p["armR"].rotation = X(1.5f * s) * h.armR;
        // Half a sine per cycle: the head turns to 4 degrees and back to 0, so the loop has no
        // jump.
        p["head"].rotation = Y(4.0f * std::sin(phase * kTau * 0.5f)) * h.head;
        UpperBody(p, 0.008f * s);
    };
    return c;
}

// Wind up over the shoulder, slash down and across, recover.
AnimationClip KnifeAttack(float seconds) {
    AnimationClip c;
    c.name = "KnifeAttack";
    c.length = seconds;
    c.loop = false;
    c.pose = [](float phase, Pose& p) {
        const glm::quat rest = kKnife.armR;
        const glm::quat raised = Y(-30) * X(-165);
        const glm::quat struck = Y(40) * X(-55);
        glm::quat arm;
        float twist;
        // The stages take 25, 35 and 40 percent of the clip. Each begins where the last one ended:
        // the twist runs 0, -18, 24, 0, and the arm returns to the knife hold.
        if (phase < 0.25f) {
            const float t = Ease(phase / 0.25f);
            arm = glm::slerp(rest, raised, t);
            twist = -18.0f * t;
        } else if (phase < 0.6f) {
            const float t = Ease((phase - 0.25f) / 0.35f);
            arm = glm::slerp(raised, struck, t);
            twist = -18.0f + 42.0f * t;
        } else {
            const float t = Ease((phase - 0.6f) / 0.4f);
            arm = glm::slerp(struck, rest, t);
            twist = 24.0f * (1.0f - t);
        }
        p["armR"].rotation = arm;
        p["armL"].rotation = X(-25);
        p["torso"].rotation = Y(twist);
        p["head"].rotation = Y(twist * 0.5f);
    };
    return c;
}

// The body topples backwards about the heels; every part turns with it about that point.
AnimationClip Death(float seconds) {
    AnimationClip c;
    c.name = "PlayerDeath";
    c.length = seconds;
    c.loop = false;
    c.events.push_back({seconds, kDeathEndEvent});
    c.pose = [](float phase, Pose& p) {
        const float fall = Ease(phase / 0.55f);
        // A small rebound once the fall is complete: at phase 0.775 the sine is 1 and the angle is
        // 4 * 0.225 = 0.9 degrees, fading to 0 at the end.
        const float bounce =
            phase > 0.55f ? 4.0f * std::sin((phase - 0.55f) / 0.45f * 3.14159f) * (1.0f - phase)
                          : 0.0f;
        const glm::quat body = X(-86.0f * fall + bounce);
        const glm::vec3 heels{0.0f, 0.0f, -0.14f};
        struct Limb {
            const char* part;
            glm::vec3 pivot;
            glm::quat own;
        };
        const Limb limbs[] = {
            {"head", BodyPivots::head, X(-20.0f * fall)},
            {"torso", BodyPivots::torso, glm::quat(1, 0, 0, 0)},
            {"armR", BodyPivots::rightArm, Z(70.0f * fall) * X(-40.0f * fall)},
            {"armL", BodyPivots::leftArm, Z(-70.0f * fall) * X(-40.0f * fall)},
            {"legR", BodyPivots::rightLeg, Z(12.0f * fall)},
            {"legL", BodyPivots::leftLeg, Z(-12.0f * fall)},
        };
        for (const Limb& l : limbs) {
            PartPose& pose = p[l.part];
            pose.rotation = body * l.own;
            // A part turns about its own pivot, so the offset has to carry that pivot around the
            // heels. At the full 86 degrees the neck goes from height 1.28 to about 0.23 and ends
            // about 1.41 behind its start.
            pose.offset = heels + body * (l.pivot - heels) - l.pivot;
        }
    };
    return c;
}

}  // namespace

void AddPlayerClips(Animator& a, const PlayerClipTimings& t) {
    struct Style {
        const char* walking;
        const char* idle;
        const Hold& hold;
        float pace;  // heavier weapons walk a slower cycle
    };
    const Style styles[] = {
        {"WalkingPistol", "IdlePistol", kPistol, 1.0f},
        {"WalkingRifle", "IdleRifle", kRifle, 1.05f},
        {"WalkingLMG", "IdleLMG", kLMG, 1.2f},
        {"WalkingRocketLauncher", "IdleRocketLauncher", kRocket, 1.1f},
        {"WalkingKnife", "IdleKnife", kKnife, 0.95f},
    };
    for (const Style& s : styles) {
        // Only walking is scaled by pace: with a walkCycle of 0.7 the LMG takes 0.84 seconds.
        a.AddClip(Walking(s.walking, s.hold, t.walkCycle * s.pace));
        a.AddClip(Idle(s.idle, s.hold, t.idleCycle));
    }
    a.AddClip(KnifeAttack(t.knifeAttackLength));
    a.AddClip(Death(t.deathLength));
    a.Play("IdlePistol");
}

}  // namespace quarrow
