// The showroom scene. Index of this file:
//   1. colours and the placeholder models (character, zombie, wall block, store kiosk)
//   2. the catalogue of shown models
//   3. Turntable and ShowroomDirector (camera, day and night, effects, sound board, interface)
//   4. building the scene
#include "scenes/Showroom.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Animator.h"
#include "platform/data/Colour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Camera.h"
#include "platform/model/Effects.h"
#include "platform/model/Light.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/model/SceneLighting.h"
#include "platform/model/WorldMarkers.h"

#include "platform/ui/Drawable.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Widgets.h"

namespace quarrow {
namespace {

// ---------------------------------------------------------------- 1. colours and models

// Colours are picked as on screen and stored linear, as the renderer wants them.
glm::vec4 Srgb(float r, float g, float b, float a = 1.0f) {
    return ScreenToLinear({r, g, b, a});
}

// A positive angle turns +Y towards +Z. A limb hanging below its joint therefore swings back,
// towards -Z, and a negative angle lifts it forwards.
glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

// The templates fill this by position, so changing the field order would recolour the models
// without a compile error.
struct Outfit {
    glm::vec4 skin, shirt, trousers, hair, shoes;
};

// A blocky person about 1.9 units tall, facing +Z, feet at y = 0. Parts: legL, legR (hips),
// torso, head (neck), armL, armR (shoulders).
void BuildPerson(BlockyModel& m, const Outfit& o, bool zombie) {
    // Each part is placed at its joint, and the boxes added to it are measured from there, so a
    // rotation in a clip swings the limb about the hip, neck or shoulder.
    m.AddPart("legL", {-0.14f, 0.78f, 0});
    m.AddPart("legR", {0.14f, 0.78f, 0});
    m.AddPart("torso", {0, 0.78f, 0});
    m.AddPart("head", {0, 1.5f, 0});
    m.AddPart("armL", {-0.42f, 1.42f, 0});
    m.AddPart("armR", {0.42f, 1.42f, 0});
    for (const char* leg : {"legL", "legR"}) {
        m.AddBox({0.25f, 0.64f, 0.27f}, {0, -0.32f, 0}, o.trousers, leg);
        // The sole is 0.7 + 0.08 = 0.78 below the hip, which is the hip's own height, so the feet
        // rest exactly on y = 0.
        m.AddBox({0.27f, 0.16f, 0.34f}, {0, -0.7f, 0.03f}, o.shoes, leg);
    }
    m.AddBox({0.62f, 0.72f, 0.34f}, {0, 0.36f, 0}, o.shirt, "torso");
    m.AddBox({0.64f, 0.12f, 0.36f}, {0, 0.02f, 0}, o.trousers * 0.8f, "torso");  // belt
    m.AddBox({0.52f, 0.5f, 0.5f}, {0, 0.27f, 0}, o.skin, "head");
    m.AddBox({0.56f, 0.14f, 0.54f}, {0, 0.54f, -0.01f}, o.hair, "head");
    m.AddBox({0.56f, 0.28f, 0.14f}, {0, 0.38f, -0.22f}, o.hair, "head");
    const glm::vec4 eye = zombie ? Srgb(0.95f, 0.9f, 0.3f) : Srgb(0.12f, 0.1f, 0.1f);
    for (float x : {-0.12f, 0.12f}) {
        // The face is at z = 0.25 and the eyes span 0.24 to 0.27, so they stand out a little
        // instead of sharing a plane with the skin. The mouth and the wound are set proud of their
        // surfaces in the same way.
        ModelBox& e = m.AddBox({0.09f, 0.09f, 0.03f}, {x, 0.3f, 0.255f}, eye, "head");
        e.emissive = zombie ? 0.8f : 0.0f;
    }
    m.AddBox({0.2f, 0.05f, 0.03f}, {0, 0.15f, 0.255f}, o.skin * 0.6f, "head");  // mouth
    for (const char* arm : {"armL", "armR"}) {
        m.AddBox({0.19f, 0.5f, 0.22f}, {0, -0.22f, 0}, o.shirt, arm);
        m.AddBox({0.17f, 0.2f, 0.2f}, {0, -0.56f, 0}, o.skin, arm);
    }
    if (zombie) {
        m.AddBox({0.3f, 0.2f, 0.03f}, {0.12f, 0.2f, 0.176f}, Srgb(0.45f, 0.05f, 0.05f),
                 "torso");  // a wound
    } else {
        // The gun belongs to the right arm, so it follows the hand through the walk without a pose
        // of its own.
        ModelBox& gun =
            m.AddBox({0.09f, 0.14f, 0.42f}, {0, -0.62f, 0.16f}, Srgb(0.18f, 0.18f, 0.2f), "armR");
        gun.texture = "metal";
    }
}

// Builds a looping walk on the spot. The swings are degrees either side of rest, and armsForward
// is a constant added to both arms, where negative raises them to the front.
AnimationClip WalkClip(float seconds, float legSwing, float armSwing, float armsForward) {
    AnimationClip c;
    c.name = "Walk";
    c.length = seconds;
    c.loop = true;
    // Captured by value because the clip keeps the function after this call has returned. One unit
    // of phase is a full sine cycle, so phases 0 and 1 give the same pose and the loop does not
    // jump.
    c.pose = [=](float phase, Pose& p) {
        const float s = std::sin(phase * 6.2831853f);
        // Each arm moves against the leg on its own side. With swings of 32 and 28 at phase 0.25,
        // s is 1: the left leg is at 32 (back), the right leg at -32, the left arm at -28
        // (forward) and the right arm at 28.
        p["legL"].rotation = AboutX(legSwing * s);
        p["legR"].rotation = AboutX(-legSwing * s);
        p["armL"].rotation = AboutX(armsForward - armSwing * s);
        p["armR"].rotation = AboutX(armsForward + armSwing * s);
        // The absolute cosine peaks twice per cycle, at phases 0 and 0.5 when the legs pass each
        // other, and is zero at the widest stride. The legs are left out of the bob.
        const float bob = std::abs(std::cos(phase * 6.2831853f)) * 0.05f;
        for (const char* part : {"torso", "head", "armL", "armR"}) p[part].offset.y = bob;
        // A nonzero armsForward also selects the hunched head, tilted forward between 7 and 17
        // degrees. Otherwise the head nods 2 degrees either way.
        p["head"].rotation = AboutX(armsForward != 0.0f ? 12.0f + 5.0f * s : 2.0f * s);
    };
    return c;
}

void CharacterTemplate(GameObject& o) {
    auto& m = o.AddComponent<BlockyModel>();
    BuildPerson(m,
                {Srgb(0.93f, 0.73f, 0.58f), Srgb(0.2f, 0.45f, 0.85f), Srgb(0.22f, 0.24f, 0.32f),
                 Srgb(0.35f, 0.22f, 0.12f), Srgb(0.15f, 0.12f, 0.1f)},
                false);
    auto& a = o.AddComponent<Animator>();
    // Zero for armsForward leaves the arms hanging and picks the upright head.
    a.AddClip(WalkClip(0.8f, 32.0f, 28.0f, 0.0f));
    a.Play("Walk");
}

void ZombieTemplate(GameObject& o) {
    auto& m = o.AddComponent<BlockyModel>();
    BuildPerson(m,
                {Srgb(0.48f, 0.68f, 0.38f), Srgb(0.45f, 0.38f, 0.3f), Srgb(0.28f, 0.3f, 0.42f),
                 Srgb(0.2f, 0.25f, 0.15f), Srgb(0.2f, 0.17f, 0.12f)},
                true);
    auto& a = o.AddComponent<Animator>();
    // Slower and with a shorter stride than the character. The arms are held out in front, moving
    // between -72 and -88 degrees.
    a.AddClip(WalkClip(1.3f, 20.0f, 8.0f, -80.0f));
    a.Play("Walk");
}

void WallTemplate(GameObject& o) {
    auto& m = o.AddComponent<BlockyModel>();
    ModelBox& b = m.AddBox({1, 2, 1}, {0, 1, 0}, Srgb(0.78f, 0.5f, 0.4f));
    b.texture = "brick";
    // The cap spans y 2.0 to 2.12, resting on the block and overhanging it by 0.03 on each side.
    ModelBox& cap = m.AddBox({1.06f, 0.12f, 1.06f}, {0, 2.06f, 0}, Srgb(0.6f, 0.6f, 0.62f));
    cap.texture = "concrete";
}

// Stacked from the ground up: the counter ends at 0.9, its top plate at 0.98, and the weapon's
// stand starts there. Changing the counter's height means moving the boxes above it too.
void StoreTemplate(GameObject& o) {
    auto& m = o.AddComponent<BlockyModel>();
    ModelBox& counter = m.AddBox({1.4f, 0.9f, 0.8f}, {0, 0.45f, 0}, Srgb(0.62f, 0.42f, 0.25f));
    counter.texture = "planks";
    m.AddBox({1.5f, 0.08f, 0.9f}, {0, 0.94f, 0}, Srgb(0.3f, 0.3f, 0.33f)).texture = "metal";
    m.AddBox({1.4f, 1.9f, 0.12f}, {0, 0.95f, -0.45f}, Srgb(0.34f, 0.36f, 0.4f)).texture = "metal";
    // The back panel's front is at z = -0.39 and the sign reaches -0.36, so the sign is not buried
    // in the panel.
    ModelBox& sign = m.AddBox({1.0f, 0.4f, 0.04f}, {0, 1.6f, -0.38f}, Srgb(0.3f, 0.95f, 0.6f));
    sign.texture = "screen";
    sign.emissive = 0.9f;
    ModelBox& awning = m.AddBox({1.6f, 0.1f, 0.7f}, {0, 2.0f, -0.15f}, Srgb(1, 1, 1));
    awning.texture = "hazard";
    // A positive tilt about X lowers the +Z edge, so the awning slopes down over the counter.
    awning.rotation = AboutX(12.0f);
    // The weapon on offer, on a stand.
    m.AddBox({0.08f, 0.3f, 0.08f}, {0, 1.13f, 0.05f}, Srgb(0.2f, 0.2f, 0.22f));
    m.AddBox({0.14f, 0.16f, 0.55f}, {0, 1.32f, 0.05f}, Srgb(0.25f, 0.25f, 0.28f)).texture = "metal";
    m.AddBox({0.1f, 0.22f, 0.12f}, {0, 1.2f, -0.1f}, Srgb(0.4f, 0.26f, 0.14f));
}

// ---------------------------------------------------------------- 2. the catalogue

struct ShowroomCatalogue {
    // The order matters: an entry's index is also its pedestal number, its row in the model list
    // and the value the director focuses on.
    std::vector<ShowroomEntry> entries;
};

// The list is made on first use and handed to the engine, so models can be registered before
// RegisterShowroom has run.
ShowroomCatalogue& Catalogue(Engine& engine) {
    if (auto* c = engine.Get<ShowroomCatalogue>()) return *c;
    return engine.Provide(std::make_unique<ShowroomCatalogue>());
}

// ---------------------------------------------------------------- 3. components

class Turntable : public Component {
public:
    // The speed slider overwrites this on all turntables. Its starting position in BuildInterface
    // repeats the 30.
    float degreesPerSecond = 30.0f;  // scene data
    void Update() override {
        // Scaling by deltaTime makes the speed independent of the frame rate: at 30 degrees per
        // second, a 0.02 second frame turns the table 0.6 degrees.
        transform().localRotation =
            glm::angleAxis(glm::radians(degreesPerSecond * engine().time().deltaTime),
                           glm::vec3(0, 1, 0)) *
            transform().localRotation;
    }
};

// Both BuildShowroom and PedestalTop multiply an index by this, which is how effects and camera
// find a pedestal without asking its object.
constexpr float kSpacing = 3.4f;  // units between pedestals
// Used for the camera's rotation and, in CameraFor, for its position. The two must agree or the
// focused model leaves the middle of the picture.
constexpr float kCameraTilt = 52.0f;
constexpr float kCameraDistance = 13.5f;

// Steps back from the focus along the viewing direction, so the focus stays centred at a fixed
// distance. Moving between models then changes the camera's position but not its rotation.
glm::vec3 CameraFor(glm::vec3 focus) {
    const glm::vec3 forward = LookDown(kCameraTilt) * glm::vec3(0, 0, 1);
    return focus - forward * kCameraDistance;
}

// Runs the scene after BuildShowroom has filled the public fields. Start builds the widgets from
// them, Update handles input, camera and effects, and DrawUI shows the widgets. Keys and buttons
// both end in Focus, SetNight, Explode or Play, so the state changes the same way whichever is
// used.
class ShowroomDirector : public Component, public ui::Drawable {
public:
    // Scene data, set by the builder.
    std::vector<std::string> names;
    // Parallel to names: index i is the table of names[i], even when its model could not be made.
    // Code here checks an index against names and then uses it on this vector.
    std::vector<ObjectRef> turntables;
    ObjectRef camera, sun;
    std::vector<ObjectRef> nightLights;
    ObjectRef aimLine;
    // The second pedestal's turntable, which carries the bar. It is not set when there are fewer
    // than two models.
    ObjectRef zombieBar;

    void Start() override {
        BuildInterface();
        RequestPictures();
        // Brings the lighting, the lamps and the button's label into line with night_. The button
        // has no label before this.
        SetNight(false);
    }

    void Update() override {
        // Input comes before the camera, so a new focus starts the camera moving in the same
        // update.
        HandleKeys();
        MoveCamera();
        PlayEffects();
    }

    void DrawUI(ui::Painter& p) override {
        title_.text = "QUARROW SHOWROOM";
        subtitle_.text =
            fmt::format("<b>{}</b> models  ·  <b>{}</b> ticks  ·  {}",
                        ui::FormatNumber(std::int64_t(names.size())),
                        ui::FormatNumber(engine().time().frameCount), night_ ? "night" : "day");
        p.Draw(title_);
        p.Draw(subtitle_);
        p.Draw(portrait_);
        p.Draw(thumbnail_);
        p.Draw(help_);
        // EndPanel is paired with a BeginPanel that returned true, so keep it inside the block.
        if (p.BeginPanel(modelsPanel_)) {
            p.Draw(modelsHeading_);
            p.DrawList(modelRows_, [](ui::Button& b, std::size_t, ui::Painter& q) { q.Draw(b); });
            p.Draw(labelInput_);
            p.Draw(speedLabel_);
            p.Draw(speed_);
            p.Draw(nightButton_);
            p.EndPanel();
        }
        if (p.BeginPanel(soundsPanel_)) {
            p.Draw(soundsHeading_);
            p.DrawList(soundRows_, [](ui::Button& b, std::size_t, ui::Painter& q) { q.Draw(b); });
            p.EndPanel();
        }
    }

private:
    void Focus(int index) {
        if (names.empty()) return;
        // In C++ the remainder of a negative number is negative, hence the added size. With four
        // models, -1 becomes 3 and 4 becomes 0, so stepping past either end wraps round.
        focus_ = (index % int(names.size()) + int(names.size())) % int(names.size());
        for (std::size_t i = 0; i < modelRows_.rows.size(); ++i)
            modelRows_.rows[i].colour = int(i) == focus_ ? glm::vec4(0.98f, 0.78f, 0.3f, 1)
                                                         : glm::vec4(0.3f, 0.33f, 0.4f, 1);
        // The field is filled from the label itself, not from names, because the user may have
        // edited the label.
        if (GameObject* t = turntables[std::size_t(focus_)].get())
            if (auto* l = t->GetComponent<WorldLabel>()) labelInput_.text = l->text;
    }

    // The one place that changes night_, so that the colours, sun, lamps and button cannot
    // disagree.
    void SetNight(bool night) {
        night_ = night;
        SceneLighting& l = SceneLighting::Of(engine());
        l.ambientColour =
            night ? glm::vec4(0.05f, 0.06f, 0.11f, 1) : glm::vec4(0.36f, 0.4f, 0.5f, 1);
        l.backgroundColour =
            night ? glm::vec4(0.004f, 0.005f, 0.012f, 1) : glm::vec4(0.03f, 0.04f, 0.06f, 1);
        if (GameObject* s = sun.get())
            if (auto* light = s->GetComponent<Light>()) {
                light->colour =
                    night ? glm::vec3(0.35f, 0.45f, 0.8f) : glm::vec3(1.0f, 0.9f, 0.75f);
                light->intensity = night ? 0.25f : 1.05f;
            }
        for (ObjectRef& r : nightLights)
            if (GameObject* o = r.get()) o->SetActive(night);
        // The label says what a press will do, not what is shown now.
        nightButton_.label = night ? "Daytime" : "Night-time";
    }

    void HandleKeys() {
        InputState* in = engine().Get<InputState>();
        // Without an InputState the scene still runs; it only ignores keys and gamepad.
        if (!in) return;
        if (in->GetKeyDown(Key::RightArrow) || in->GetActionDown(GamepadAction::Next))
            Focus(focus_ + 1);
        if (in->GetKeyDown(Key::LeftArrow) || in->GetActionDown(GamepadAction::Previous))
            Focus(focus_ - 1);
        if (in->GetKeyDown(Key::N) || in->GetActionDown(GamepadAction::Buy)) SetNight(!night_);
        if (in->GetKeyDown(Key::Space) || in->GetActionDown(GamepadAction::Shoot)) Explode(true);
    }

    // Pedestals are 0.3 high. This is arithmetic only, so it also gives a position for an index
    // that has no pedestal.
    glm::vec3 PedestalTop(int i) const { return {float(i) * kSpacing, 0.3f, 0.0f}; }

    void MoveCamera() {
        GameObject* cam = camera.get();
        if (!cam || names.empty()) return;
        // For the first model this is the height of 1.1 that BuildShowroom starts the camera with,
        // so the scene opens without a drift.
        const glm::vec3 target = CameraFor(PedestalTop(focus_) + glm::vec3(0, 0.8f, 0));
        // Covers 8% of the remaining distance per update, fast at first and then easing in. About
        // 47% is left after nine updates. The step counts updates, not seconds.
        cam->transform().localPosition = glm::mix(cam->transform().localPosition, target, 0.08f);
    }

    void PlayEffects() {
        Effects& fx = Effects::Of(engine());
        const double t = engine().time().time;
        // The first model shoots at the second, who bleeds; now and then something blows up.
        const glm::vec3 muzzle = PedestalTop(0) + glm::vec3(0.9f, 1.05f, 0.9f);
        const glm::vec3 target = PedestalTop(1) + glm::vec3(-0.3f, 1.1f, 0.2f);
        if (GameObject* line = aimLine.get())
            if (auto* lr = line->GetComponent<LineRenderer>()) lr->positions = {muzzle, target};
        // The effects are timed in frames, with the remainders spreading them out: shots at 10,
        // 60, 110 and wall impacts at 35, 85, 135, halfway between.
        const int tick = int(engine().time().frameCount);
        if (tick % 50 == 10) {
            fx.Burst(EffectKind::MuzzleFlash, muzzle, glm::normalize(target - muzzle));
            fx.Trail(muzzle, target);
            // The direction is reversed, so the blood sprays back towards the shooter.
            fx.Burst(EffectKind::Blood, target, glm::normalize(muzzle - target));
        }
        if (tick % 50 == 35 && names.size() > 2)
            fx.Burst(EffectKind::WallImpact, PedestalTop(2) + glm::vec3(-0.5f, 1.2f, 0.0f),
                     {-1, 0, 0});
        if (tick % 300 == 150) Explode(false);
        if (tick % 120 == 60)
            fx.Burst(EffectKind::Smoke, PedestalTop(0) + glm::vec3(-1.4f, 0.0f, 1.6f));
        // The cosine is mapped to 0 to 1: the bar is full at time 0, empty after about 3.9 seconds
        // and full again at about 7.9.
        if (GameObject* z = zombieBar.get())
            if (auto* bar = z->GetComponent<WorldBar>())
                bar->value = float(0.5 + 0.5 * std::cos(t * 0.8));
    }

    void Explode(bool withSound) {
        // 1.7 is half the spacing, which puts the blast between the focused pedestal and the next,
        // clear of both models.
        const glm::vec3 at = PedestalTop(focus_) + glm::vec3(1.7f, 0.0f, 2.2f);
        Effects::Of(engine()).Burst(EffectKind::Explosion, at, {0, 1, 0}, 1.0f);
        if (withSound) Play("Explosion");
    }

    // The sound board: one player per name, like the game's AudioManager. The scene makes no
    // sound of its own accord (the end-to-end test listens for the one it asked for).
    void Play(const std::string& name) {
        auto it = players_.find(name);
        if (it == players_.end()) {
            auto clip = SoundBank::Of(engine()).Find(name);
            // An unknown name makes no sound and is not remembered, so a later press looks it up
            // again.
            if (!clip) return;
            auto& source = gameObject().AddComponent<AudioSource>();
            source.clip = clip;
            source.volume = 0.7f;
            // The map only borrows the pointer; the source belongs to this game object. Later
            // presses reuse it instead of adding a component each time.
            it = players_.emplace(name, &source).first;
        }
        it->second->Play();
    }

    // The pictures reach the screen by name: the two names here must equal the textures set on
    // portrait_ and thumbnail_. With no first model, no portrait is requested.
    void RequestPictures() {
        OffscreenRenders& pictures = OffscreenRenders::Of(engine());
        if (!turntables.empty())
            if (GameObject* t = turntables[0].get())
                if (auto* model = t->GetComponentInChildren<BlockyModel>())
                    pictures.Request(
                        OffscreenRenders::Portrait(*model, nullptr, "showroom.portrait", 256));
        // A small maze as a map thumbnail.
        std::vector<OffscreenBox> maze;
        for (int z = 0; z < 12; ++z)
            for (int x = 0; x < 12; ++x) {
                // Walls are the border, every third column with gaps where z is 1, 5 or 9, and a
                // few blocks on rows 5 and 10. For example (3, 4) is wall, while (3, 5) falls in a
                // gap and is floor.
                const bool wall = x == 0 || z == 0 || x == 11 || z == 11 ||
                                  (x % 3 == 0 && z % 4 != 1) || (z % 5 == 0 && x % 4 == 2);
                OffscreenBox b;
                b.world = glm::mat4(1.0f);
                // Column 1 scales the height and column 3 is the position. Walls are 1 high
                // centred at 0.5, floors 0.1 high centred at 0.05, so both stand on y = 0.
                b.world[1][1] = wall ? 1.0f : 0.1f;
                b.world[3] = glm::vec4(float(x), wall ? 0.5f : 0.05f, float(z), 1.0f);
                b.colour = wall ? Srgb(0.75f, 0.5f, 0.4f) : Srgb(0.45f, 0.47f, 0.5f);
                b.texture = wall ? "brick" : "";
                maze.push_back(b);
            }
        pictures.Request(OffscreenRenders::Thumbnail(std::move(maze), "showroom.map", 256));
    }

    void BuildInterface() {
        using ui::RectLayout;
        title_.rect = RectLayout::At({0, 0}, {44, 28}, {900, 80});
        title_.fontSize = 64;
        title_.bold = true;
        title_.gradient = ui::VerticalGradient{{1.0f, 0.86f, 0.45f, 1}, {0.95f, 0.45f, 0.15f, 1}};
        subtitle_.rect = RectLayout::At({0, 0}, {46, 104}, {900, 40});
        subtitle_.fontSize = 28;
        subtitle_.colour = {0.85f, 0.88f, 0.95f, 1};
        portrait_.rect = RectLayout::At({0, 0}, {44, 160}, {170, 170});
        portrait_.texture = "showroom.portrait";
        portrait_.placeholder = {0, 0, 0, 0.3f};
        portrait_.rounding = 18;
        thumbnail_.rect = RectLayout::At({0, 0}, {230, 160}, {170, 170});
        thumbnail_.texture = "showroom.map";
        thumbnail_.placeholder = {0, 0, 0, 0.3f};
        thumbnail_.rounding = 18;
        help_.rect = RectLayout::At({0, 1}, {44, -24}, {1300, 44});
        help_.fontSize = 28;
        help_.text =
            "<b>Left/Right</b> choose a model    <b>N</b> day or night    <b>Space</b> explosion   "
            " "
            "<b>F11</b> fullscreen";
        help_.colour = {0.9f, 0.92f, 1.0f, 0.9f};

        modelsPanel_.rect = RectLayout::At({1, 0}, {-30, 30}, {440, 610});
        modelsHeading_.rect = RectLayout::At({0, 0}, {28, 20}, {380, 50});
        modelsHeading_.text = "<b>Models</b>";
        modelsHeading_.fontSize = 38;
        // Widths and heights are worked out by hand: 440 less a margin of 28 on each side gives
        // 384, and the last control ends at 520 + 64 = 584 of the panel's 610. A taller control
        // means moving those below it.
        modelRows_.rect = RectLayout::At({0, 0}, {28, 80}, {384, 250});
        modelRows_.rowHeight = 58;
        modelRows_.spacing = 10;
        for (std::size_t i = 0; i < names.size(); ++i) {
            ui::Button& b = modelRows_.Add();
            b.label = names[i];
            b.fontSize = 28;
            b.rect = RectLayout::Fill();
            // The index is copied, since the loop variable is gone by the time of the click. It
            // matches names and turntables because rows are added in that order.
            b.onClick = [this, i] { Focus(int(i)); };
        }
        labelInput_.rect = RectLayout::At({0, 0}, {28, 346}, {384, 56});
        labelInput_.placeholder = "Label of this model";
        labelInput_.characterLimit = 24;
        labelInput_.fontSize = 28;
        // Typing changes the label floating over the model. The row button and names keep the
        // catalogue name.
        labelInput_.onValueChanged = [this](const std::string& text) {
            if (names.empty()) return;
            if (GameObject* t = turntables[std::size_t(focus_)].get())
                if (auto* l = t->GetComponent<WorldLabel>()) l->text = text;
        };
        speedLabel_.rect = RectLayout::At({0, 0}, {28, 414}, {384, 40});
        speedLabel_.text = "Turntable speed";
        speedLabel_.fontSize = 26;
        speed_.rect = RectLayout::At({0, 0}, {28, 456}, {384, 44});
        speed_.maxValue = 120;
        // Shows the speed the turntables already have, so nothing needs to be notified.
        speed_.SetValueWithoutNotify(30);
        speed_.onValueChanged = [this](float v) {
            for (ObjectRef& r : turntables)
                if (GameObject* o = r.get())
                    if (auto* t = o->GetComponent<Turntable>()) t->degreesPerSecond = v;
        };
        nightButton_.rect = RectLayout::At({0, 0}, {28, 520}, {384, 64});
        nightButton_.onClick = [this] { SetNight(!night_); };

        soundsPanel_.rect = RectLayout::At({1, 1}, {-30, -30}, {440, 400});
        soundsHeading_.rect = RectLayout::At({0, 0}, {28, 16}, {380, 50});
        soundsHeading_.text = "<b>Sounds</b>";
        soundsHeading_.fontSize = 38;
        soundRows_.rect = RectLayout::At({0, 0}, {28, 74}, {384, 306});
        soundRows_.rowHeight = 46;
        soundRows_.spacing = 8;
        // The bank is read once, here, so a sound added afterwards gets no button.
        for (const std::string& name : SoundBank::Of(engine()).names()) {
            ui::Button& b = soundRows_.Add();
            b.label = name;
            b.fontSize = 24;
            b.colour = {0.3f, 0.33f, 0.4f, 1};
            b.rect = RectLayout::Fill();
            // The name is copied into the handler, which outlives the loop.
            b.onClick = [this, name] { Play(name); };
        }
        // Comes last because Focus colours the rows and fills the label field, which must exist by
        // now.
        Focus(0);
    }

    // Running state, reset when the scene loads.
    int focus_ = 0;
    bool night_ = false;
    std::map<std::string, AudioSource*> players_;
    ui::Text title_, subtitle_, help_, modelsHeading_, soundsHeading_, speedLabel_;
    ui::Image portrait_, thumbnail_;
    ui::Panel modelsPanel_, soundsPanel_;
    ui::List<ui::Button> modelRows_, soundRows_;
    ui::TextInput labelInput_;
    ui::Slider speed_;
    ui::Button nightButton_;
};

// ---------------------------------------------------------------- 4. the scene

GameObject& StaticBox(Engine& e, std::string name, glm::vec3 size, glm::vec3 centre,
                      glm::vec4 colour, std::string texture = {}) {
    // The object is left at its default position and the box carries the offset, so centre is a
    // position in the scene.
    GameObject& o = e.CreateObject(std::move(name));
    auto& m = o.AddComponent<BlockyModel>();
    m.AddBox(size, centre, colour).texture = std::move(texture);
    m.isStatic = true;
    return o;
}

// Red along +X, green along +Z, blue at the centre: glowing, so a screenshot shows the axes
// in exactly these colours (the end-to-end test looks for them).
void Compass(Engine& e, glm::vec3 at) {
    GameObject& o = e.CreateObject("Compass");
    o.transform().localPosition = at;
    auto& m = o.AddComponent<BlockyModel>();
    m.castsShadow = false;
    m.AddBox({0.34f, 0.34f, 0.34f}, {0, 0, 0}, {0, 0, 1, 1}).emissive = 1;
    // Each arm runs from 0.17 to 1.07, starting at the face of the centre cube.
    m.AddBox({0.9f, 0.16f, 0.16f}, {0.62f, 0, 0}, {1, 0, 0, 1}).emissive = 1;
    m.AddBox({0.16f, 0.16f, 0.9f}, {0, 0, 0.62f}, {0, 1, 0, 1}).emissive = 1;
}

// Spot lamps get a stronger light and a longer reach than the overhead ones. The cone angles are
// set for both types but have meaning for a spot only.
GameObject& LampLight(Engine& e, LightType type, glm::vec3 at, glm::quat rotation,
                      glm::vec3 colour) {
    GameObject& o = e.CreateObject(type == LightType::Spot ? "Flashlight" : "OverheadLight");
    o.transform().localPosition = at;
    o.transform().localRotation = rotation;
    auto& l = o.AddComponent<Light>();
    l.type = type;
    l.colour = colour;
    l.intensity = type == LightType::Spot ? 1.6f : 1.0f;
    l.range = type == LightType::Spot ? 9.0f : 5.0f;
    l.spotAngle = 55.0f;
    l.innerSpotAngle = 30.0f;
    return o;
}

void BuildShowroom(Engine& e) {
    // Sound first, so the sound board can list the bank.
    if (e.HasTemplate("AudioManager")) e.Instantiate("AudioManager");
    if (e.HasTemplate("Music")) e.Instantiate("Music");

    const std::vector<ShowroomEntry> entries = ShowroomModels(e);
    // With four models the floor is 27.6 wide and centred at x = 5.1, the middle of pedestals
    // standing at 0 to 10.2. The minimum of one keeps a floor under an empty showroom.
    const float width = std::max(1.0f, float(entries.size())) * kSpacing + 14.0f;
    StaticBox(e, "Floor", {width, 0.2f, 16.0f},
              {width * 0.5f - 7.0f - kSpacing * 0.5f, -0.1f, 2.0f}, Srgb(0.5f, 0.52f, 0.56f),
              "tiles");

    GameObject& sunObject = e.CreateObject("Sun");
    // The tilt is applied first and the yaw second. Colour and intensity are left to the
    // director's SetNight.
    sunObject.transform().localRotation = YawRotation(-35.0f) * LookDown(58.0f);
    auto& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    SceneLighting::Of(e).sun = &sunObject;

    GameObject& cam = e.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().fieldOfView = 40.0f;
    cam.transform().localRotation = LookDown(kCameraTilt);
    cam.transform().localPosition = CameraFor({0, 1.1f, 0});

    GameObject& directorObject = e.CreateObject("ShowroomDirector");
    auto& director = directorObject.AddComponent<ShowroomDirector>();
    director.camera = &cam;
    director.sun = &sunObject;
    Compass(e, {-2.2f, 0.25f, -2.3f});

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const float x = float(i) * kSpacing;
        StaticBox(e, "Pedestal", {2.1f, 0.3f, 2.1f}, {x, 0.15f, 0}, Srgb(0.28f, 0.3f, 0.35f),
                  "metal");
        GameObject& table = e.CreateObject("Turntable " + entries[i].name);
        table.transform().localPosition = {x, 0.3f, 0};
        table.transform().localRotation = YawRotation(-25.0f);
        table.AddComponent<Turntable>();
        auto& label = table.AddComponent<WorldLabel>();
        label.text = entries[i].name;
        label.offset = {0, 2.55f, 0};
        // The model is given the table's own position and yaw before it is attached, so it sits
        // square on the table and turns with it.
        GameObject* model =
            e.Instantiate(entries[i].templateName, {x, 0.3f, 0}, YawRotation(-25.0f));
        if (model)
            model->SetParent(&table, true);
        else
            Log::Warningf("Showroom: template \"{}\" for \"{}\" is missing",
                          entries[i].templateName, entries[i].name);
        // Added even if the model is missing, which keeps names, turntables and pedestal numbers
        // in step.
        director.names.push_back(entries[i].name);
        director.turntables.push_back(&table);
        // The second model is the one PlayEffects shoots at, so it gets the health bar.
        if (i == 1) {
            auto& bar = table.AddComponent<WorldBar>();
            bar.offset = {0, 2.25f, 0};
            director.zombieBar = &table;
        }
        // A flashlight and an overhead light per pedestal (the first four), lit at night.
        if (i < 4) {
            const glm::quat down = YawRotation(-25.0f) * LookDown(40.0f);
            // The lamps are not attached to the turntable, so their light stays still while the
            // model turns through it.
            director.nightLights.push_back(&LampLight(e, LightType::Spot, {x - 0.4f, 2.4f, -1.6f},
                                                      down, {1.0f, 0.92f, 0.75f}));
            director.nightLights.push_back(
                &LampLight(e, LightType::Point, {x, 3.1f, 0.2f}, {1, 0, 0, 0}, {0.5f, 0.7f, 1.0f}));
        }
    }

    GameObject& aim = e.CreateObject("AimLine");
    // Left without points here; PlayEffects sets both ends on each update.
    aim.AddComponent<LineRenderer>();
    director.aimLine = &aim;

    GameObject& pool = e.CreateObject("BloodPool");
    pool.tag = "BloodPool";
    // Beside the second pedestal, at x = 3.9, where the target of the shots stands.
    pool.transform().localPosition = {kSpacing * 1.0f + 0.5f, 0.0f, -1.5f};
    pool.AddComponent<Decal>().size = {1.3f, 1.1f};
}

}  // namespace

// Names are unique. Registering one again keeps its place in the row and replaces the template, so
// the last call wins.
void RegisterShowroomModel(Engine& engine, std::string name, std::string templateName) {
    auto& entries = Catalogue(engine).entries;
    for (ShowroomEntry& e : entries)
        if (e.name == name) {
            e.templateName = std::move(templateName);
            return;
        }
    entries.push_back({std::move(name), std::move(templateName)});
}

// Returns a copy, so a model registered while the showroom is open appears the next time the scene
// is built.
std::vector<ShowroomEntry> ShowroomModels(Engine& engine) {
    return Catalogue(engine).entries;
}

void RegisterShowroom(Engine& engine) {
    engine.RegisterTemplate("ShowroomCharacter", CharacterTemplate);
    engine.RegisterTemplate("ShowroomZombie", ZombieTemplate);
    engine.RegisterTemplate("ShowroomWall", WallTemplate);
    engine.RegisterTemplate("ShowroomStore", StoreTemplate);
    // The last argument must match a template name. The match is tested when the scene is built,
    // where a wrong name gives a warning and an empty turntable.
    RegisterShowroomModel(engine, "Character", "ShowroomCharacter");
    RegisterShowroomModel(engine, "Zombie", "ShowroomZombie");
    RegisterShowroomModel(engine, "Wall", "ShowroomWall");
    RegisterShowroomModel(engine, "Store", "ShowroomStore");
    engine.RegisterScene(kShowroomScene, "Showroom", BuildShowroom);
}

}  // namespace quarrow
