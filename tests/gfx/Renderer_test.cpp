// The renderer's pieces that need no GL context: particles, the shadow maps' placement, light
// choice, pictures' framing, the render settings and the scaled scene's size, the window's
// remembered settings and SDL's key names.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Camera.h"
#include "platform/model/Light.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/model/RenderSettings.h"
#include "platform/model/SceneLighting.h"
#include "platform/render/Particles.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShadowMaps.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/Window.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow {
namespace {

// Follows one explosion from birth to its end, checking that a single Spawn yields particles and a
// flash, and that Advance alone removes both.
TEST(Particles, BurstsSpawnTheirKindAndDieOut) {
    Particles p;
    p.Spawn({EffectKind::Explosion, {0, 0.5f, 0}});
    ASSERT_FALSE(p.particles().empty());
    EXPECT_EQ(p.flashes().size(), 1u) << "an explosion lights its surroundings";
    bool smoke = false, fire = false;
    // Smoke and fire may come from different particles, so each flag is gathered over the whole
    // set. Fire is recognised by an emissive value above 0.5.
    for (const Particle& q : p.particles()) {
        smoke = smoke || q.seeThrough;
        fire = fire || q.emissive > 0.5f;
    }
    EXPECT_TRUE(smoke && fire);
    // Forty steps of 0.1 make 4 seconds, so an explosion's longest-lived particle and its flash
    // must both expire within that time.
    for (int i = 0; i < 40; ++i) p.Advance(0.1f);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_TRUE(p.flashes().empty());
}

// Two separate limits are checked here: the floor that falling drops rest on, and the ceiling on
// how many particles exist at once.
TEST(Particles, BloodLandsOnTheFloorAndTheCountIsCapped) {
    Particles p;
    p.floorHeight = 0.0f;
    p.Spawn({EffectKind::Blood, {0, 1.2f, 0}, {0, 0, 1}});
    for (int i = 0; i < 4; ++i) p.Advance(0.1f);
    // A particle's position is its centre, so a drop lying on the floor at height 0 sits half its
    // own height above it. The 1e-4 leaves room for rounding.
    for (const Particle& q : p.particles()) EXPECT_GE(q.position.y, q.size.y * 0.5f - 1e-4f);
    // No Advance runs between these bursts, so nothing can age out and the cap has to hold while
    // spawning.
    for (int i = 0; i < 500; ++i) p.Spawn({EffectKind::Explosion, {0, 0, 0}});
    EXPECT_LE(p.particles().size(), Particles::kMaxParticles);
}

// Compares the puffs of one explosion when new and 0.8 seconds later: the largest must have grown
// and the most opaque must have thinned.
TEST(Particles, ExplosionSmokeIsSoftPuffsThatGrowAndFade) {
    Particles p;
    // The closing 3 is the blast's radius, on which the size limit at the end of the test is
    // based.
    p.Spawn({EffectKind::Explosion, {0, 0.5f, 0}, {0, 1, 0}, {0, 0, 0}, 3.0f});
    // Each call collects into fresh lists, so the young and old sets do not mix. Passing a third
    // list to Collect makes the soft puffs arrive there, apart from the see-through boxes.
    const auto puffs = [&] {
        std::vector<Particles::Box> solid, seeThrough, out;
        p.Collect(solid, seeThrough, &out);
        // A see-through box may be denser than 0.6 if it glows. One that is dense and does not
        // glow would be smoke drawn as a hard-edged box, which the puffs are there to replace.
        for (const auto& b : seeThrough) EXPECT_FALSE(b.colour.a > 0.6f && b.emissive == 0.0f);
        return out;
    };
    const std::vector<Particles::Box> young = puffs();
    ASSERT_GE(young.size(), 10u);
    float youngSize = 0.0f, youngAlpha = 0.0f;
    // The first column of a world matrix is the x axis multiplied by the scale, so its length is
    // the puff's width.
    for (const auto& b : young) youngSize = std::max(youngSize, glm::length(glm::vec3(b.world[0])));
    for (const auto& b : young) youngAlpha = std::max(youngAlpha, b.colour.a);
    // Long enough for visible growth, short enough that some smoke is left. Puffs can die
    // meanwhile, so the two sets are compared by their maxima, not one by one.
    for (int i = 0; i < 8; ++i) p.Advance(0.1f);
    const std::vector<Particles::Box> old = puffs();
    ASSERT_FALSE(old.empty());  // the smoke outlives the fire
    float oldSize = 0.0f, oldAlpha = 0.0f;
    for (const auto& b : old) oldSize = std::max(oldSize, glm::length(glm::vec3(b.world[0])));
    for (const auto& b : old) oldAlpha = std::max(oldAlpha, b.colour.a);
    EXPECT_GT(oldSize, youngSize);
    EXPECT_LT(oldAlpha, youngAlpha);
    // Never a screen-filling blot: a few times the blast's radius at most.
    EXPECT_LT(oldSize, 3.0f * 3.0f);
}

// A trail is one stretched see-through box, so its length and centre can be read straight from its
// world matrix.
TEST(Particles, ABulletTrailSpansTheShot) {
    Particles p;
    ParticleBurst trail;
    trail.kind = EffectKind::BulletTrail;
    trail.position = {0, 1, 0};
    trail.end = {0, 1, 10};
    p.Spawn(trail);
    std::vector<Particles::Box> solid, seeThrough;
    p.Collect(solid, seeThrough);
    ASSERT_EQ(seeThrough.size(), 1u);
    // The third column is the box's length axis, and the shot runs from z 0 to z 10, giving 10.
    // The fourth column is the centre, halfway along at z 5.
    EXPECT_NEAR(glm::length(glm::vec3(seeThrough[0].world[2])), 10.0f, 1e-3f);
    EXPECT_NEAR(seeThrough[0].world[3].z, 5.0f, 1e-3f);
}

// Builds the view-projection of a camera that looks at the target from above and behind. The
// offset fits the 60 degree pitch: from 17 up, the line of sight comes down 17 / tan 60, about
// 9.8, ahead, which is the target. Changing one without the other would move the target off
// centre.
glm::mat4 GameCamera(glm::vec3 target) {
    const glm::vec3 eye = target + glm::vec3(0, 17, -9.8f);
    return ProjectionMatrix(Projection::Perspective, 45, 10, 16.0f / 9.0f, 0.3f, 300) *
           ViewMatrix(eye, LookDown(60));
}

// Place returns true when the still map has to be drawn again. The calls build on each other,
// since each is judged against the window kept from the one before, so their order matters.
TEST(ShadowMaps, TheStillMapIsRedrawnOnlyWhenItMustSlide) {
    ShadowMaps maps;  // placing needs no GL
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    // Repeats the eye offset used in GameCamera, so that the position handed to Place agrees with
    // the matrix.
    auto place = [&](glm::vec3 target, std::uint64_t generation) {
        return maps.Place(GameCamera(target), target + glm::vec3(0, 17, -9.8f), sun, 40.0f,
                          generation);
    };
    EXPECT_TRUE(place({0, 0, 0}, 1)) << "the first frame draws it";
    EXPECT_FALSE(place({0.5f, 0, 0.5f}, 1)) << "a small step keeps the window";
    // A false result is not enough by itself. If the matrix shifted while the old picture was
    // kept, the stored shadows would no longer line up with the scene, so the two matrices must be
    // exactly equal.
    const glm::mat4 kept = maps.viewProj();
    EXPECT_FALSE(place({1.0f, 0, -0.5f}, 1));
    EXPECT_EQ(maps.viewProj(), kept);
    // The target is the same as in the previous call, so the rise of the generation from 1 to 2 is
    // what forces the redraw.
    EXPECT_TRUE(place({1.0f, 0, -0.5f}, 2)) << "a wall appeared";
    // Here the generation stays at 2 and the target jumps 29 units along x, so the move alone is
    // the cause.
    EXPECT_TRUE(place({30.0f, 0, 0}, 2)) << "the camera went far";
    // What the camera sees is inside the map.
    const glm::vec4 p = maps.viewProj() * glm::vec4(30, 0, 2, 1);
    // After the divide by w, the map's area runs from -1 to 1 on both axes, so a magnitude below 1
    // means the point is covered.
    EXPECT_LT(std::abs(p.x / p.w), 1.0f);
    EXPECT_LT(std::abs(p.y / p.w), 1.0f);
}

// CasterTiles turns moving boxes into the map tiles their shadows touch, and Rects turns those
// tiles into texel rectangles. The rectangles should cover the shadows and little else.
TEST(ShadowMaps, TheCopyOfTheStillMapCoversOnlyTheTilesOfTheMovingBoxesShadows) {
    ShadowMaps maps;  // placing and the tiles need no GL
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    // Placing comes first, because the boxes are located on the map through the matrix that Place
    // sets.
    maps.Place(GameCamera({0, 0, 0}), {0, 17, -9.8f}, sun, 40.0f, 1);
    EXPECT_TRUE(maps.CasterTiles({}, 1024).empty());

    // Makes a box from its centre and full size, scaling before moving so that the size does not
    // affect the position.
    auto box = [](glm::vec3 at, glm::vec3 size) {
        return PackInstance(glm::scale(glm::translate(glm::mat4(1.0f), at), size), glm::vec4(1),
                            0.0f, 0);
    };
    // Adds up the areas, so an overlap between two rectangles would be counted twice and show up
    // in the comparison of sums.
    auto texels = [](const std::vector<ShadowMaps::TexelRect>& rects) {
        int n = 0;
        for (const auto& r : rects) n += r.texels();
        return n;
    };
    const auto one = maps.CasterTiles({box({0, 1, 0}, {0.5f, 2.0f, 0.5f})}, 1024).Rects(1024);
    ASSERT_EQ(one.size(), 1u);
    const glm::vec4 c = maps.viewProj() * glm::vec4(0, 1, 0, 1);
    // Maps -1..1 to texels 0..1024, so 0 lands on 512. There is no divide by w, which relies on w
    // being 1, as it is under an orthographic projection.
    const glm::vec2 t = (glm::vec2(c) * 0.5f + 0.5f) * 1024.0f;
    EXPECT_LT(one[0].x0, t.x);
    EXPECT_GT(one[0].x1, t.x);
    EXPECT_LT(one[0].y0, t.y);
    EXPECT_GT(one[0].y1, t.y);
    // The integer limit is 10485 texels. A tile of this map is 32 by 32, or 1024 texels, so the
    // box may use ten tiles at most.
    EXPECT_LT(texels(one), 1024 * 1024 / 100) << "a small part";

    // Two boxes apart get a copy each, not one over the map between them; one far outside the
    // map is clamped to it.
    const auto other = maps.CasterTiles({box({12, 1, 8}, glm::vec3(0.5f))}, 1024).Rects(1024);
    // The same two boxes are measured together and then singly. Equal sums mean that nothing was
    // added for the gap between them.
    const auto two =
        maps.CasterTiles({box({0, 1, 0}, glm::vec3(0.5f)), box({12, 1, 8}, glm::vec3(0.5f))}, 1024)
            .Rects(1024);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(texels(two),
              texels(maps.CasterTiles({box({0, 1, 0}, glm::vec3(0.5f))}, 1024).Rects(1024)) +
                  texels(other));
    // This box lies hundreds of units off the map. It may give no rectangles or some at the
    // border, but none may reach past the map's texels.
    const auto far = maps.CasterTiles({box({500, 1, 500}, glm::vec3(0.5f))}, 1024).Rects(1024);
    for (const auto& r : far) {
        EXPECT_GE(r.x0, 0);
        EXPECT_LE(r.x1, 1024);
        EXPECT_LE(r.y1, 1024);
    }
}

// A map is divided into 32 tiles each way. Rects first finds runs of marked tiles along a row,
// then joins equal runs in neighbouring rows.
TEST(ShadowMaps, TileRunsJoinDownwardsIntoRectangles) {
    ShadowMaps::Tiles tiles;
    tiles.Add({0, 0, 64, 96}, 1024);           // tiles 0-1 across, 0-2 down
    // At 1024 texels a tile is 32 wide, so y 1000 falls in tile 31, which starts at 992. That is
    // why the rectangle below begins at 992 and not at 1000.
    tiles.Add({992, 1000, 1024, 1024}, 1024);  // the last tile
    const auto rects = tiles.Rects(1024);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (ShadowMaps::TexelRect{0, 0, 64, 96}));
    EXPECT_EQ(rects[1], (ShadowMaps::TexelRect{992, 992, 1024, 1024}));
    // 1000 / 32 is 31.25, so tile edges do not fall on whole tiles at the far side. The full set
    // must still end at exactly 1000, or a copy would run past the map.
    EXPECT_EQ(ShadowMaps::Tiles::All().Rects(1000),
              (std::vector<ShadowMaps::TexelRect>{{0, 0, 1000, 1000}}))
        << "tiles of a map not a multiple of their number end at its edge";
}

// CasterProxy replaces a character's many parts by one enclosing box. The expected box is worked
// out by hand in the character's frame and compared by centre, size and direction.
TEST(ShadowMaps, ACharactersCasterIsTheBoxAroundItsPartsInItsOwnFrame) {
    // A turned character away from the origin: a body, and a hand turned 45 degrees whose
    // corners, not its centre, reach furthest.
    const glm::mat4 world = glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 3}),
                                        glm::radians(30.0f), glm::vec3(0, 1, 0));
    const glm::mat4 body =
        glm::scale(glm::translate(glm::mat4(1.0f), {0, 1, 0}), {0.6f, 0.8f, 0.3f});
    const glm::mat4 hand =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {0.5f, 0.2f, 0.4f}),
                               glm::radians(45.0f), glm::vec3(0, 1, 0)),
                   {0.2f, 0.4f, 0.2f});
    // The parts are packed in world space, while the box is wanted in the character's own frame,
    // so CasterProxy is given the character's matrix too.
    const GpuInstance parts[] = {PackInstance(world * body, glm::vec4(1), 0.0f, 0),
                                 PackInstance(world * hand, glm::vec4(1), 0.0f, 0)};
    const GpuInstance proxy = CasterProxy(parts, 2, world);

    // Half of the hand's 0.2 width is 0.1, and a square turned 45 degrees reaches half its
    // diagonal, about 0.141.
    const float reach = 0.1f * std::sqrt(2.0f);  // the turned hand's half width along x and z
    // The low x and z come from the body (half of 0.6 and 0.3), the low y from the hand (0.2 -
    // 0.2). The high x and z come from the hand, 0.641 and 0.541, and the high y from the body, 1
    // + 0.4.
    const glm::vec3 lo(-0.3f, 0.0f, -0.15f), hi(0.5f + reach, 1.4f, 0.4f + reach);
    // Undoing the character's placement brings the centre back to its own frame, where it should
    // be near (0.171, 0.7, 0.196).
    const glm::vec3 centre(glm::inverse(world) * glm::vec4(InstancePosition(proxy), 1.0f));
    const glm::vec3 expected = (lo + hi) * 0.5f;
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(centre[a], expected[a], 1e-4f) << "axis " << a;
        // The instance stores three rows of four values, so taking every fourth value gives one
        // column: the box's axis, as long as the box is in that direction.
        const glm::vec3 axis(proxy.rows[a], proxy.rows[4 + a], proxy.rows[8 + a]);
        EXPECT_NEAR(glm::length(axis), hi[a] - lo[a], 1e-4f) << "axis " << a;
        // Lined up with the character, not the world.
        EXPECT_NEAR(glm::dot(glm::normalize(axis), glm::vec3(world[a])), 1.0f, 1e-4f) << a;
    }
}

// Steps through the order of preference with two lights: the named sun if it is on, then the first
// light that is on, then none.
TEST(SceneLighting, TheActiveDirectionalLightIsTheSunWhenOnElseTheFirstOn) {
    Engine e;
    auto light = [&](const char* name) -> Light& {
        auto& l = e.CreateObject(name).AddComponent<Light>();
        l.type = LightType::Directional;
        return l;
    };
    Light& day = light("day");
    Light& night = light("night");
    SceneLighting& s = SceneLighting::Of(e);
    // No sun has been named yet, so the light created first is chosen.
    EXPECT_EQ(s.ActiveDirectional(e), &day);
    // The sun is named by its game object, not by its light component.
    s.sun = &night.gameObject();
    EXPECT_EQ(s.ActiveDirectional(e), &night);
    night.SetOn(false);
    EXPECT_EQ(s.ActiveDirectional(e), &day);
    // Switching off the whole object must count the same as SetOn(false) on the light, or a hidden
    // light would still be picked.
    day.gameObject().SetActive(false);
    EXPECT_EQ(s.ActiveDirectional(e), nullptr) << "both off: ambient only";
}

// Builds a plain costume, projects its head and feet through the camera that Portrait chose, and
// checks where they land in the picture.
TEST(OffscreenRenders, APortraitLooksAtTheHeadFromTheFront) {
    Engine e;
    auto& m = e.CreateObject("costume").AddComponent<BlockyModel>();
    // The head part sits at 1.5 and its box is 0.25 higher within it, so the head's centre is at
    // 1.75, the point projected below.
    m.AddPart("head", {0, 1.5f, 0});
    m.AddBox({0.5f, 1.5f, 0.3f}, {0, 0.75f, 0}, glm::vec4(1));
    m.AddBox({0.5f, 0.5f, 0.5f}, {0, 0.25f, 0}, glm::vec4(1), "head");
    const OffscreenRequest r = OffscreenRenders::Portrait(m, nullptr, "headshot", 128);
    EXPECT_EQ(r.boxes.size(), 2u);
    EXPECT_GT(r.cameraPosition.z, 0.5f) << "in front of the face (+Z)";
    // The picture is square, 128 by 128, hence the aspect ratio of 1.
    const glm::mat4 vp =
        ProjectionMatrix(r.projection, r.fieldOfView, r.orthographicSize, 1, 0.05f, 100) *
        ViewMatrix(r.cameraPosition, r.cameraRotation);
    const glm::vec3 head = WorldToScreen(vp, ViewMatrix(r.cameraPosition, r.cameraRotation),
                                         {0, 1.75f, 0}, {128, 128});
    // The middle of the picture is 64. The tolerances allow some freedom in framing, more in
    // height than sideways.
    EXPECT_NEAR(head.x, 64, 20);
    EXPECT_NEAR(head.y, 64, 30);
    const glm::vec3 feet =
        WorldToScreen(vp, ViewMatrix(r.cameraPosition, r.cameraRotation), {0, 0, 0}, {128, 128});
    // Screen y grows downwards, so a value past 128 lies below the lower edge.
    EXPECT_GT(feet.y, 128) << "the feet are out of the picture";

    OffscreenRenders pictures;
    pictures.Request(r);
    pictures.Request(r);
    EXPECT_EQ(pictures.pending().size(), 1u) << "a newer request replaces the waiting one";
}

// Covers three sources in turn: an empty store, valid stored values, and scales that must be
// refused.
TEST(RenderSettings, ShadowsAndFullSizeByDefaultAndStoredValuesWin) {
    MemorySettingsStore store;
    RenderSettings defaults;
    defaults.Load(store);
    EXPECT_TRUE(defaults.shadows);
    EXPECT_TRUE(defaults.localLights);
    EXPECT_FLOAT_EQ(defaults.renderScale, 1.0f);

    store.SetInt("shadows", 0);
    store.SetFloat("renderScale", 0.5f);
    RenderSettings stored;
    stored.Load(store);
    EXPECT_FALSE(stored.shadows);
    EXPECT_FLOAT_EQ(stored.renderScale, 0.5f);

    // Bad scales go back to 1, not to the nearest allowed value: 0.1 becomes 1. Each refusal must
    // also name the setting in the log.
    for (float bad : {0.0f, 0.1f, 1.5f, -1.0f}) {
        store.SetFloat("renderScale", bad);
        RenderSettings r;
        LogCapture log;
        r.Load(store);
        EXPECT_FLOAT_EQ(r.renderScale, 1.0f) << bad;
        EXPECT_TRUE(log.ContainsSubstring("renderScale")) << bad;
    }
}

// ScaledSize limits the scale itself, unlike RenderSettings, which replaces a bad one by 1.
TEST(SceneTarget, TheScaledSceneKeepsTheWindowsShapeAndAtLeastOnePixel) {
    struct Case {
        glm::ivec2 fb;
        float scale;
        glm::ivec2 want;
    };
    // For example, 1280 * 0.7 = 896 and 720 * 0.7 = 504. A scale of 0.01 is raised to 0.25, giving
    // 320 by 180, and a size that would fall below one pixel becomes 1.
    for (const Case& c : std::initializer_list<Case>{
             {{1280, 720}, 1.0f, {1280, 720}},
             {{1280, 720}, 0.7f, {896, 504}},
             {{1280, 720}, 0.01f, {320, 180}},  // no blurrier than the smallest scale
             {{1280, 720}, 3.0f, {1280, 720}},  // never larger than the window
             {{1280, 720}, std::nanf(""), {1280, 720}},
             {{1, 1}, 0.25f, {1, 1}},
             {{0, 0}, 0.7f, {1, 1}},  // a minimised window
         })
        EXPECT_EQ(SceneTarget::ScaledSize(c.fb, c.scale), c.want) << c.fb.x << " " << c.scale;
}

// Loads the window's settings from an empty store, then from valid values, then with one bad value
// among them.
TEST(WindowConfig, RemembersTheWindowAndRefusesImpossibleSizes) {
    MemorySettingsStore store;
    WindowConfig c = WindowConfig::Load(store);
    EXPECT_EQ(c.size, glm::ivec2(1280, 720));
    EXPECT_TRUE(c.vsync);
    store.SetInt("windowWidth", 1600);
    store.SetInt("windowHeight", 900);
    store.SetInt("fullscreen", 1);
    c = WindowConfig::Load(store);
    EXPECT_EQ(c.size, glm::ivec2(1600, 900));
    EXPECT_TRUE(c.fullscreen);
    // The stored width of 1600 is still valid, but one bad side discards both: the result is 1280
    // by 720, not 1600 by 720.
    store.SetInt("windowHeight", -5);
    LogCapture log;
    EXPECT_EQ(WindowConfig::Load(store).size, glm::ivec2(1280, 720));
    EXPECT_TRUE(log.ContainsSubstring("out of range"));
}

// The names are those that key bindings use. Both ends of the letter, digit and keypad ranges are
// included to catch an offset that is wrong by one. SDL puts keypad 0 after keypad 9, and F13 to
// F15 apart from F1 to F12, so one offset does not fit either group.
TEST(SdlKeys, SdlKeysGetTheBindingNames) {
    const std::pair<SDL_Keycode, const char*> cases[] = {{SDLK_a, "A"},
                                                         {SDLK_z, "Z"},
                                                         {SDLK_0, "Alpha0"},
                                                         {SDLK_9, "Alpha9"},
                                                         {SDLK_SPACE, "Space"},
                                                         {SDLK_RETURN, "Return"},
                                                         {SDLK_LEFT, "LeftArrow"},
                                                         {SDLK_SLASH, "Slash"},
                                                         {SDLK_PERIOD, "Period"},
                                                         {SDLK_COMMA, "Comma"},
                                                         {SDLK_LSHIFT, "LeftShift"},
                                                         {SDLK_F12, "F12"},
                                                         {SDLK_KP_0, "Keypad0"},
                                                         {SDLK_KP_9, "Keypad9"},
                                                         {SDLK_F15, "F15"}};
    for (auto [code, name] : cases) EXPECT_EQ(KeyName(KeyFromSdl(code)), name) << name;
    // A key without a binding name gives None and is not mistaken for a neighbour.
    EXPECT_EQ(KeyFromSdl(SDLK_VOLUMEUP), Key::None);
}

}  // namespace
}  // namespace quarrow
