// Index: 1. the zombie's boxes  2. its clips  3. the power-up placeholders and their ring
#include "enemies/EnemyModels.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/Animator.h"
#include "platform/model/BlockyModel.h"

namespace quarrow {
namespace {

// One full turn in radians. Clip phases run from 0 to 1, so sin(phase * kTau) makes one swing per
// clip.
constexpr float kTau = 6.2831853f;

// The model faces +Z. A positive angle tips an upright part forward but swings a hanging limb
// backward, so arms reach forward at negative angles: -90 is straight ahead.
glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
// A positive angle swings a hanging limb towards +X and tips an upright part towards -X.
glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}
// Scales the colour only; alpha is kept.
glm::vec4 Shade(glm::vec4 c, float k) {
    return {glm::vec3(c) * k, c.a};
}
// Smoothstep: eases in and out, so 0.25 gives about 0.16. The clamp holds the result at 0 before a
// window and at 1 after it, which lets Attack add up overlapping stages without branches.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Where the parts turn, for a body 1.9 units tall standing on y = 0, before scaling.
struct Rig {
    // The hips sit at 0.78 because that is the leg's length down to the sole; changing one without
    // the other lifts or sinks the feet.
    glm::vec3 hipL{-0.14f, 0.78f, 0}, hipR{0.14f, 0.78f, 0}, waist{0, 0.78f, 0}, neck{0, 1.5f, 0},
        shoulderL{-0.42f, 1.42f, 0}, shoulderR{0.42f, 1.42f, 0};
};

// Places boxes of a body of scale s whose feet are at feetY.
struct Builder {
    BlockyModel& m;
    float s, feetY;
    // feetY is added after scaling and is not scaled itself: at scale 2 with feetY -1, a hip at
    // 0.78 lands at 0.56.
    glm::vec3 Pivot(glm::vec3 p) const { return {p.x * s, feetY + p.y * s, p.z * s}; }
    // Positions are relative to the part's pivot, so feetY does not enter here. The box is
    // returned so that the caller can make it glow.
    ModelBox& Box(glm::vec3 size, glm::vec3 at, glm::vec4 colour, const char* part) {
        return m.AddBox(size * s, at * s, colour, part);
    }
};

// ---------------------------------------------------------------- 1. the zombie's boxes

void Legs(Builder& b, const ZombieLook& l) {
    for (const char* leg : {"legL", "legR"}) {
        b.Box({0.25f, 0.64f, 0.27f}, {0, -0.32f, 0}, l.trousers, leg);
        // The shoe spans -0.62 to -0.78 below the hip: it overlaps the trouser leg by 0.02 and its
        // sole meets the floor.
        b.Box({0.27f, 0.16f, 0.34f}, {0, -0.7f, 0.03f}, l.shoes, leg);
    }
    // A torn trouser leg shows the shin.
    b.Box({0.2f, 0.18f, 0.22f}, {0, -0.52f, 0.01f}, l.skin, "legR");
}

// Width stretches the shirt and the waistband only; the wound and the rip keep their size and
// place.
void Torso(Builder& b, const ZombieLook& l, float width) {
    b.Box({0.62f * width, 0.72f, 0.34f}, {0, 0.36f, 0}, l.shirt, "torso");
    // Slightly larger than the shirt both ways, so no two faces lie in the same plane and flicker.
    b.Box({0.64f * width, 0.12f, 0.36f}, {0, 0.02f, 0}, Shade(l.trousers, 0.8f), "torso");
    // The shirt's front is at z 0.17. Centred at 0.176 and 0.03 deep, the patch is sunk into it
    // and stands out by about 0.02.
    b.Box({0.3f, 0.2f, 0.03f}, {0.12f, 0.22f, 0.176f}, l.wound, "torso");
    b.Box({0.22f, 0.14f, 0.03f}, {-0.16f, 0.5f, 0.176f}, Shade(l.skin, 0.85f), "torso");  // a rip
}

void Head(Builder& b, const ZombieLook& l, bool mega) {
    b.Box({0.52f, 0.5f, 0.5f}, {0, 0.27f, 0}, l.skin, "head");
    b.Box({0.56f, 0.12f, 0.54f}, {0, 0.54f, -0.01f}, l.hair, "head");
    b.Box({0.56f, 0.26f, 0.14f}, {0, 0.38f, -0.22f}, l.hair, "head");
    for (float x : {-0.12f, 0.12f})
        b.Box({0.1f, 0.08f, 0.03f}, {x, 0.3f, 0.255f}, l.eyes, "head").emissive = 0.85f;
    b.Box({0.24f, 0.07f, 0.03f}, {0, 0.13f, 0.255f}, l.wound, "head");  // the mouth
    if (mega) {  // a jaw that juts and two horns of bone
        // The jaw reaches z 0.29, which is 0.04 beyond the face. The horns start at y 0.56, inside
        // the hair that ends at 0.6, so no gap shows.
        b.Box({0.4f, 0.12f, 0.14f}, {0, 0.06f, 0.22f}, Shade(l.skin, 0.8f), "head");
        for (float x : {-0.2f, 0.2f})
            b.Box({0.08f, 0.2f, 0.08f}, {x, 0.66f, 0.05f}, {0.9f, 0.86f, 0.75f, 1}, "head");
    }
}

// Thickness leaves the lengths alone, so both kinds have the same reach before scaling. The
// forearm starts 0.02 inside the wider sleeve, which hides the joint.
void Arms(Builder& b, const ZombieLook& l, float thickness) {
    for (const char* arm : {"armL", "armR"}) {
        b.Box({0.19f * thickness, 0.44f, 0.22f * thickness}, {0, -0.2f, 0}, l.shirt, arm);
        b.Box({0.17f * thickness, 0.32f, 0.2f * thickness}, {0, -0.56f, 0}, l.skin, arm);
    }
}

// ---------------------------------------------------------------- 2. the clips

struct ClipRig {
    Rig rig;
    float s, feetY;
    // Must give the same points as Builder::Pivot, or TurnBody would swing the parts about places
    // the model does not use.
    glm::vec3 Pivot(glm::vec3 p) const { return {p.x * s, feetY + p.y * s, p.z * s}; }
};

// The whole body turned by degrees about the waist's X axis and lowered by drop (units): each
// part turns about its own pivot, so the parts not on the waist are moved to follow.
void TurnBody(const ClipRig& r, float degrees, float drop, Pose& p) {
    // Multiplies onto and adds to what the pose already holds, so call it once per pose and after
    // the parts' own rotations are set.
    const glm::quat q = AboutX(degrees);
    const glm::vec3 waist = r.Pivot(r.rig.waist);
    const std::pair<const char*, glm::vec3> parts[] = {
        {"legL", r.rig.hipL}, {"legR", r.rig.hipR},      {"torso", r.rig.waist},
        {"head", r.rig.neck}, {"armL", r.rig.shoulderL}, {"armR", r.rig.shoulderR}};
    for (const auto& [name, pivot] : parts) {
        // The vector from the waist to the part's pivot; q * from - from is how far the turn
        // carries that pivot. At -88 degrees the neck, 0.72 above the waist, moves about 0.69 down
        // and 0.72 back. A mega's wider shoulders need no correction, since a turn about X leaves
        // x alone.
        const glm::vec3 from = r.Pivot(pivot) - waist;
        PartPose& pose = p[name];
        // The body's turn goes on the left, so it is applied after the part's own rotation and the
        // arms keep their angle to the torso.
        pose.rotation = q * pose.rotation;
        pose.offset += q * from - from + glm::vec3(0, -drop, 0);
    }
}

AnimationClip Walk(const ClipRig& r, float cycle) {
    AnimationClip c;
    c.name = std::string(kWalkClip);
    c.length = cycle;
    c.loop = true;
    // The rig is captured by value: the clip outlives the local one in AddZombieClips.
    c.pose = [r](float phase, Pose& p) {
        const float sw = std::sin(phase * kTau);
        // The legs swing in opposition. At phase 0.25 the left is 24 degrees back and the right 24
        // forward.
        p["legL"].rotation = AboutX(24.0f * sw);
        p["legR"].rotation = AboutX(-24.0f * sw);
        // Both arms stay stretched out in front, the left between -89 and -75 degrees and the
        // right between -85 and -71, out of step with each other.
        p["armL"].rotation = AboutX(-82.0f + 7.0f * sw) * AboutZ(-4.0f);
        p["armR"].rotation = AboutX(-78.0f - 7.0f * sw) * AboutZ(4.0f);
        // The sideways tilt uses half a sine: 0 at both ends of the cycle and 7 degrees in the
        // middle, so the loop closes without a jump.
        p["head"].rotation =
            AboutX(10.0f + 4.0f * sw) * AboutZ(7.0f * std::sin(phase * kTau * 0.5f));
        // Two rises per cycle: highest at phases 0 and 0.5, when the legs pass each other, and
        // lowest when they are furthest apart. The legs are left out below so that the feet do not
        // lift with the body.
        const float bob = std::abs(std::cos(phase * kTau)) * 0.045f * r.s;
        for (const char* part : {"torso", "head", "armL", "armR"}) p[part].offset.y = bob;
    };
    return c;
}

AnimationClip Attack(const ClipRig& r) {
    AnimationClip c;
    c.name = "ZombieAttack";
    c.length = 0.55f;
    c.loop = false;
    c.next = std::string(kWalkClip);
    c.pose = [r](float phase, Pose& p) {
        // Raise both arms high, then slam them down in front.
        const float up = Smooth(phase / 0.45f), down = Smooth((phase - 0.45f) / 0.2f),
                    back = Smooth((phase - 0.7f) / 0.3f);
        // The stages add up: -80 at the start, -150 with the arms raised at phase 0.45, -40 after
        // the slam at 0.65, and back to -80 at the end, close to the walk's pose.
        const float arms = -80.0f - 70.0f * up + 110.0f * down - 40.0f * back;
        p["armL"].rotation = AboutX(arms) * AboutZ(-8.0f * up);
        p["armR"].rotation = AboutX(arms) * AboutZ(8.0f * up);
        // Leans in with the slam, holds from phase 0.65 to 0.7, then straightens up.
        const float lean = 16.0f * down * (1.0f - back);
        p["torso"].rotation = AboutX(lean);
        p["head"].rotation = AboutX(12.0f + lean);
        // The head turns about its own pivot and does not follow the torso, so it is slid forward
        // with the lean.
        p["head"].offset.z = 0.1f * r.s * down * (1.0f - back);
    };
    return c;
}

AnimationClip Hit(const ClipRig& r) {
    AnimationClip c;
    // EnemyHealth plays this clip and the death clip by name (kHitClip, kDeathClip), so the
    // strings must stay equal.
    c.name = "Hit";
    // As long as EnemyHealth::kHitPause, so the zombie stands still for just this clip; change the
    // two together.
    c.length = 0.3f;
    c.loop = false;
    c.next = std::string(kWalkClip);
    c.pose = [r](float phase, Pose& p) {
        // Half a sine: 0 at both ends and 1 in the middle, so the body jerks back and returns to
        // the pose it started from.
        const float k = std::sin(phase * 3.14159265f);
        p["torso"].rotation = AboutX(-16.0f * k);
        p["head"].rotation = AboutX(-26.0f * k);
        p["head"].offset.z = -0.1f * r.s * k;
        p["armL"].rotation = AboutX(-80.0f + 45.0f * k) * AboutZ(-22.0f * k);
        p["armR"].rotation = AboutX(-80.0f + 45.0f * k) * AboutZ(22.0f * k);
    };
    return c;
}

// The fall is timed in seconds, not phase: with a length of 2 it is over at phase 0.3. A length
// under 0.6 would cut it short.
AnimationClip Death(const ClipRig& r, float length) {
    AnimationClip c;
    c.name = "ZombieDeath";
    c.length = length;
    c.loop = false;
    // Placed at the very end, so the body lies for the rest of the clip before the event fires.
    c.events.push_back({length, std::string(kDieEvent)});
    c.pose = [r, length](float phase, Pose& p) {
        // Falls on its back in the first 0.6 s, then lies still until it goes.
        const float t = Smooth(phase * length / 0.6f);
        // The arms go from reaching forward to nearly overhead, at different angles so that the
        // body does not lie symmetrically.
        p["armL"].rotation = AboutX(-60.0f * (1.0f - t) - 150.0f * t);
        p["armR"].rotation = AboutX(-60.0f * (1.0f - t) - 170.0f * t) * AboutZ(20.0f * t);
        p["head"].rotation = AboutX(-15.0f * t);
        // Must come last: it builds on the arm and head rotations, and assigning those afterwards
        // would wipe out the turn. The drop leaves the waist 0.16 above the feet (0.78 - 0.62),
        // about half the torso's depth, so the back rests on the floor.
        TurnBody(r, -88.0f * t, 0.62f * r.s * t, p);
    };
    return c;
}

// ---------------------------------------------------------------- 3. power-ups

void Arrow(BlockyModel& m, glm::vec4 c) {
    m.AddBox({0.16f, 0.3f, 0.16f}, {0, -0.12f, 0}, c).emissive = 0.5f;
    // Three stacked bars, each 0.1 high and 0.1 above the last, so they touch and step in to a
    // point.
    const float widths[] = {0.5f, 0.34f, 0.18f};
    for (int i = 0; i < 3; ++i)
        m.AddBox({widths[i], 0.1f, 0.16f}, {0, 0.07f + 0.1f * float(i), 0}, c).emissive = 0.5f;
}

void AmmoBox(BlockyModel& m, glm::vec4 c) {
    m.AddBox({0.5f, 0.28f, 0.34f}, {0, -0.08f, 0}, c);
    m.AddBox({0.52f, 0.05f, 0.36f}, {0, 0.06f, 0}, Shade(c, 0.6f));
    // The cartridges keep this colour whatever the kind's colour is.
    const glm::vec4 brass{0.85f, 0.62f, 0.2f, 1};
    for (float x : {-0.12f, 0.0f, 0.12f}) {
        m.AddBox({0.08f, 0.18f, 0.08f}, {x, 0.18f, 0}, brass).emissive = 0.3f;
        m.AddBox({0.06f, 0.06f, 0.06f}, {x, 0.3f, 0}, Shade(brass, 0.7f));
    }
}

void MysteryCrate(BlockyModel& m, glm::vec4 c) {
    m.AddBox({0.42f, 0.42f, 0.42f}, {0, 0, 0}, c).emissive = 0.25f;
    const glm::vec4 band{0.95f, 0.95f, 0.95f, 1};
    // The bands are 0.02 larger than the crate and so stand 0.01 proud of its faces.
    m.AddBox({0.44f, 0.08f, 0.44f}, {0, 0, 0}, band);
    m.AddBox({0.08f, 0.44f, 0.44f}, {0, 0, 0}, band);
    m.AddBox({0.12f, 0.12f, 0.12f}, {0, 0.34f, 0}, band).emissive = 0.9f;
}

void Figure(BlockyModel& m, glm::vec4 c) {
    const glm::vec4 skin{0.86f, 0.6f, 0.45f, 1};
    m.AddBox({0.22f, 0.22f, 0.22f}, {0, 0.22f, 0}, skin);
    // Only the body and the darkened legs take the kind's colour.
    m.AddBox({0.28f, 0.26f, 0.16f}, {0, -0.02f, 0}, c).emissive = 0.3f;
    for (float x : {-0.07f, 0.07f}) m.AddBox({0.1f, 0.2f, 0.12f}, {x, -0.25f, 0}, Shade(c, 0.5f));
    for (float x : {-0.19f, 0.19f}) m.AddBox({0.08f, 0.22f, 0.1f}, {x, -0.02f, 0}, skin);
}

void ShieldShape(BlockyModel& m, glm::vec4 c) {
    m.AddBox({0.44f, 0.4f, 0.08f}, {0, 0.05f, 0}, c).emissive = 0.45f;
    m.AddBox({0.3f, 0.12f, 0.08f}, {0, -0.2f, 0}, c).emissive = 0.45f;
    m.AddBox({0.14f, 0.1f, 0.08f}, {0, -0.3f, 0}, c).emissive = 0.45f;
    // Deeper than the shield (0.12 against 0.08), so it shows on both faces as the drop spins.
    m.AddBox({0.14f, 0.14f, 0.12f}, {0, 0.02f, 0}, {0.95f, 0.95f, 0.95f, 1}).emissive = 0.6f;
}

void Bills(BlockyModel& m, glm::vec4 c) {
    for (int i = 0; i < 3; ++i) {
        // Bundles lie at -0.1, -0.03 and 0.04, with the middle one shifted by 0.03 so the pile
        // looks uneven.
        const float y = -0.1f + 0.07f * float(i), x = 0.03f * float(i % 2);
        m.AddBox({0.5f, 0.06f, 0.26f}, {x, y, 0}, c).emissive = 0.3f;
        m.AddBox({0.1f, 0.065f, 0.27f}, {x, y, 0}, {0.92f, 0.92f, 0.85f, 1});
    }
    const glm::vec4 gold{1.0f, 0.8f, 0.2f, 1};
    for (float x : {-0.14f, 0.14f})
        m.AddBox({0.12f, 0.04f, 0.12f}, {x, 0.1f, 0.05f}, gold).emissive = 0.6f;
}

void Turret(BlockyModel& m, glm::vec4 c) {
    const glm::vec4 metal{0.32f, 0.33f, 0.36f, 1};
    m.AddBox({0.36f, 0.06f, 0.36f}, {0, -0.26f, 0}, metal);
    m.AddBox({0.08f, 0.22f, 0.08f}, {0, -0.13f, 0}, metal);
    m.AddBox({0.28f, 0.2f, 0.3f}, {0, 0.05f, 0}, c).emissive = 0.35f;
    // The barrel's rear end is sunk 0.03 into the housing, whose front is at z 0.15.
    m.AddBox({0.07f, 0.07f, 0.32f}, {0, 0.06f, 0.28f}, Shade(metal, 0.5f));
    m.AddBox({0.1f, 0.06f, 0.03f}, {0, 0.1f, 0.16f}, {0.3f, 1.0f, 0.4f, 1}).emissive = 1.0f;
}

void Cross(BlockyModel& m, glm::vec4 c) {
    m.AddBox({0.5f, 0.5f, 0.04f}, {0, 0, 0},
             {0.95f, 0.95f, 0.95f, 1});  // the cross shows both sides
    // The bars are 0.1 deep against the plate's 0.04, so they stand out 0.03 on either side.
    m.AddBox({0.42f, 0.14f, 0.1f}, {0, 0, 0}, c).emissive = 0.6f;
    m.AddBox({0.14f, 0.42f, 0.1f}, {0, 0, 0}, c).emissive = 0.6f;
}

}  // namespace

// Give AddZombieClips the same look and feetY: it works out the pivots again from them.
void BuildZombieModel(BlockyModel& model, const ZombieLook& look, bool mega, float feetY) {
    const Rig rig;
    Builder b{model, look.scale, feetY};
    model.AddPart("legL", b.Pivot(rig.hipL));
    model.AddPart("legR", b.Pivot(rig.hipR));
    model.AddPart("torso", b.Pivot(rig.waist));
    model.AddPart("head", b.Pivot(rig.neck));
    // A mega's shoulders move out to suit its thicker arms and wider torso. Its torso is about
    // 0.38 wide to each side; unshifted, the arm's inner face would be at 0.29, and the shift
    // brings it to 0.35.
    model.AddPart("armL", b.Pivot(rig.shoulderL + glm::vec3(mega ? -0.06f : 0.0f, 0, 0)));
    model.AddPart("armR", b.Pivot(rig.shoulderR + glm::vec3(mega ? 0.06f : 0.0f, 0, 0)));
    Legs(b, look);
    Torso(b, look, mega ? 1.22f : 1.0f);
    Head(b, look, mega);
    Arms(b, look, mega ? 1.35f : 1.0f);
}

void AddZombieClips(Animator& animator, const ZombieLook& look, float feetY, float walkCycle,
                    float deathLength) {
    const ClipRig r{Rig{}, look.scale, feetY};
    animator.AddClip(Walk(r, walkCycle));
    animator.AddClip(Attack(r));
    animator.AddClip(Hit(r));
    animator.AddClip(Death(r, deathLength));
    // Started after the clips are added. Attack and Hit also name the walk as their next clip, so
    // it must stay registered.
    animator.Play(kWalkClip);
}

void BuildPowerupModel(BlockyModel& model, std::size_t kind, glm::vec4 colour) {
    using Shape = void (*)(BlockyModel&, glm::vec4);
    // Must follow the order of kPowerupTemplates: kind 2, RandomWeapon, gets MysteryCrate. The
    // assert below catches a differing count but not a differing order.
    static constexpr Shape kShapes[] = {Arrow,       AmmoBox, MysteryCrate, Figure,
                                        ShieldShape, Bills,   Turret,       Cross};
    static_assert(std::size(kShapes) == kPowerupTemplates.size());
    // A kind past the end falls back to the last shape, so 12 builds the Cross.
    kShapes[std::min(kind, std::size(kShapes) - 1)](model, colour);
    model.castsShadow = true;
}

void BuildPowerupRing(BlockyModel& model, glm::vec4 colour, float side, float localFloorY) {
    // A side of 0 or less means no ring, and the model is left untouched.
    if (side <= 0.0f) return;
    // A glowing frame on the floor: it marks the drop from afar, at night too.
    glm::vec4 glow = colour;
    glow.a = 0.8f;
    // h puts a bar's centre half its width inside the edge: for a side of 0.9 it is 0.415, so the
    // frame's outer edge is at 0.45. The bars float 0.01 above the floor so that they do not
    // flicker against it.
    const float bar = 0.07f, y = localFloorY + 0.02f, h = side * 0.5f - bar * 0.5f;
    for (const glm::vec3 at : {glm::vec3(0, y, h), glm::vec3(0, y, -h)})
        model.AddBox({side, 0.02f, bar}, at, glow).emissive = 0.9f;
    // Shortened by two bar widths (0.9 becomes 0.76) to fit between the other pair; overlapping
    // translucent corners would look denser.
    for (const glm::vec3 at : {glm::vec3(h, y, 0), glm::vec3(-h, y, 0)})
        model.AddBox({bar, 0.02f, side - 2.0f * bar}, at, glow).emissive = 0.9f;
    // Applies to the whole model, and BuildPowerupModel sets the opposite, so the ring needs a
    // model of its own.
    model.castsShadow = false;
}

}  // namespace quarrow
