#include "platform/render/Renderer.h"

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/model/Camera.h"
#include "platform/model/Effects.h"
#include "platform/model/Light.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/model/RenderSettings.h"
#include "platform/model/SceneLighting.h"
#include "platform/render/GroundCover.h"
#include "platform/render/LightPools.h"
#include "platform/ui/TextureRegistry.h"

namespace quarrow {
namespace {

// The decal shader's shapes, by its extra parameter: 0 a square, 1 a round pool, this a puff.
constexpr float kPuffDecal = 0.5f;
// As the decal shader tells a puff by its extra parameter (a normalised byte).
bool IsPuff(const GpuInstance& g) {
    const float extra = float(g.params[2]) / 255.0f;
    return extra > 0.25f && extra < 0.75f;
}

constexpr int kTextureUnit = 0;
constexpr int kShadowUnit = 1;
constexpr int kStillShadowUnit = 2;  // small boxes: characters cast one box, not for themselves
constexpr int kShadowMaskUnit = 3;   // the ground: the floor mask
constexpr float kShadowDistance = 32.0f;  // units from the camera that get sun shadows
constexpr int kBoxGroups = 6;
constexpr int kFirstGroundGroup = 4;
// Floors and other slabs whose top is at ground level: everything stands on them, so they hide
// nothing and are drawn last, whatever their texture.
bool IsGround(const GpuInstance& g) {
    const float halfHeight =
        0.5f * (std::abs(g.rows[4]) + std::abs(g.rows[5]) + std::abs(g.rows[6]));
    return !InstanceIsSmall(g) && g.rows[7] + halfHeight <= 0.05f;
}
// A box's program group: small untextured, small textured, then other boxes likewise, then the
// ground likewise.
int BoxGroup(const GpuInstance& g) {
    const int kind = ReadsStillShadows(g) ? 0 : (IsGround(g) ? kFirstGroundGroup : 2);
    return kind + (g.params[1] != 0 ? 1 : 0);
}
// The small boxes' groups: they read the still shadow map and bring their local lights.
bool IsSmallGroup(int group) {
    return group < 2;
}

// The framebuffer holds gamma-2 values (the shaders' sqrt).
float Encode(float c) {
    return std::sqrt(std::clamp(c, 0.0f, 1.0f));
}

// A pool program's uniforms for one light: what is the same over the whole pool (see
// shaders::PoolFragment). gain is the light's colour over the floor's own light.
void SetPoolUniforms(const gl::Program& p, const LocalLight& l, bool spot, glm::vec3 gain) {
    const float h = l.position.y / l.range;
    glUniform3fv(p.Uniform("uLightPos"), 1, glm::value_ptr(l.position));
    glUniform1f(p.Uniform("uInvRange"), 1.0f / l.range);
    glUniform1f(p.Uniform("uHeight2"), h * h);
    if (spot) {
        const float cone = 1.0f / std::max(l.cosInner - l.cosOuter, 1e-3f);
        const glm::vec3 axis = l.direction * (cone / l.range);
        glUniform3fv(p.Uniform("uConeAxis"), 1, glm::value_ptr(axis));
        glUniform1f(p.Uniform("uConeStart"), l.cosOuter * cone);
        glUniform1f(p.Uniform("uSlope"), h);
        glUniform3fv(p.Uniform("uGain"), 1, glm::value_ptr(gain));
    } else {
        glUniform1f(p.Uniform("uSlope"), 4.0f * h);
        glUniform3fv(p.Uniform("uGain"), 1, glm::value_ptr(0.2f * gain));
    }
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(std::string* error) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->Init(error)) return nullptr;
    return r;
}

bool Renderer::BuildPrograms(const shaders::Variant& v, std::string* error) {
    auto p = std::make_unique<Programs>();
    enum Kind { kOther, kSmall, kGround };
    auto box = [&](gl::Program& program, const char* name, Kind kind, bool textured) {
        shaders::Variant b = v;
        b.vertexShadow = kind == kSmall;
        b.faceLights = kind == kSmall;
        b.textured = textured;
        b.groundMask = kind == kGround;
        return program.Build(name, shaders::BoxVertex(b), shaders::BoxFragment(b), error);
    };
    if (!box(p->box, "box", kOther, true) || !box(p->plain, "plain box", kOther, false) ||
        !box(p->smallBox, "small box", kSmall, true) ||
        !box(p->smallPlain, "small plain box", kSmall, false) ||
        (v.shadows && (!box(p->ground, "ground", kGround, true) ||
                       !box(p->groundPlain, "plain ground", kGround, false))) ||
        !p->decal.Build("decal", shaders::DecalVertex(v), shaders::DecalFragment(v), error))
        return false;
    programs_[v.key()] = std::move(p);
    return true;
}

bool Renderer::Init(std::string* error) {
    software_ = gl::IsSoftwareRenderer();
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = fmt::format("OpenGL 3.3 is needed; this context offers {}.{}",
                                 epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    if (!shadowProgram_.Build("shadow", shaders::ShadowVertex(), shaders::ShadowFragment(),
                              error) ||
        !spotPoolProgram_.Build("spot pool", shaders::PoolVertex(true), shaders::PoolFragment(true),
                                error) ||
        !pointPoolProgram_.Build("point pool", shaders::PoolVertex(false),
                                 shaders::PoolFragment(false), error) ||
        !BuildPrograms({true, false}, error) || !BuildPrograms({false, false}, error) ||
        !BuildPrograms({true, true}, error) || !BuildPrograms({false, true}, error))
        return false;
    cube_ = std::make_unique<InstancedMesh>(InstancedMesh::Shape::Cube);
    quad_ = std::make_unique<InstancedMesh>(InstancedMesh::Shape::FloorQuad);
    poolMesh_ = std::make_unique<PoolMesh>();
    textures_ = std::make_unique<BoxTextures>();
    // The floor's soft shadow edges are the software renderer's dearest read: crisp ones there.
    shadows_.SetMaskFiltered(!software_);
    shadows_.Resize(1024);
    return true;
}

Renderer::~Renderer() {
    for (auto& [name, tex] : pictures_) glDeleteTextures(1, &tex);
}

// ---------------------------------------------------------------- drawing

void Renderer::SetSceneUniforms(const gl::Program& p, const GatheredScene& scene, const View& view,
                                bool shadows) {
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(p.Uniform("uSunDir"), 1, glm::value_ptr(scene.sunDirection));
    const glm::vec3 sun = scene.hasSun ? scene.sunColour : glm::vec3(0.0f);
    glUniform3fv(p.Uniform("uSunColour"), 1, glm::value_ptr(sun));
    glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(scene.ambient));
    glUniform1f(p.Uniform("uGroundY"), 0.0f);
    glUniform1i(p.Uniform("uTextures"), kTextureUnit);
    glUniform1i(p.Uniform("uShadowMap"), kShadowUnit);
    glUniform1i(p.Uniform("uShadowMask"), kShadowMaskUnit);
    if (shadows)
        glUniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(shadows_.viewProj()));

    glm::vec4 pos[shaders::kMaxLights] = {}, dir[shaders::kMaxLights] = {},
              col[shaders::kMaxLights] = {};
    const int spots = std::min(int(scene.spots.size()), shaders::kMaxLights);
    for (int i = 0; i < spots; ++i) {
        const LocalLight& l = scene.spots[std::size_t(i)];
        pos[i] = glm::vec4(l.position, 1.0f / (l.range * l.range));
        dir[i] = glm::vec4(l.direction, l.cosOuter);
        col[i] = glm::vec4(l.colour, 1.0f / std::max(l.cosInner - l.cosOuter, 1e-3f));
    }
    glUniform1i(p.Uniform("uSpotCount"), spots);
    glUniform4fv(p.Uniform("uSpotPos"), shaders::kMaxLights, glm::value_ptr(pos[0]));
    glUniform4fv(p.Uniform("uSpotDir"), shaders::kMaxLights, glm::value_ptr(dir[0]));
    glUniform4fv(p.Uniform("uSpotColour"), shaders::kMaxLights, glm::value_ptr(col[0]));
    const int points = std::min(int(scene.points.size()), shaders::kMaxLights);
    for (int i = 0; i < shaders::kMaxLights; ++i) {
        pos[i] = col[i] = glm::vec4(0.0f);
        if (i >= points) continue;
        const LocalLight& l = scene.points[std::size_t(i)];
        pos[i] = glm::vec4(l.position, 1.0f / (l.range * l.range));
        col[i] = glm::vec4(l.colour, 0.0f);
    }
    glUniform1i(p.Uniform("uPointCount"), points);
    glUniform4fv(p.Uniform("uPointPos"), shaders::kMaxLights, glm::value_ptr(pos[0]));
    glUniform4fv(p.Uniform("uPointColour"), shaders::kMaxLights, glm::value_ptr(col[0]));
}

void Renderer::DrawShadows(bool redrawStatic) {
    if (redrawStatic) {
        staticCasters_.clear();
        gather_.CollectStaticCasters(shadows_.frustum(), staticCasters_);
        // Floor-level slabs cast next to nothing, and would darken the whole floor's mask.
        std::erase_if(staticCasters_, IsGround);
        shadows_.DrawStatic(staticCasters_, *cube_, shadowProgram_);
        stats_.staticShadowBoxes = int(staticCasters_.size());
    } else {
        stats_.staticShadowBoxes = 0;
    }
    std::erase_if(scene_.casters, IsGround);
    shadows_.DrawDynamic(scene_.casters, *cube_, shadowProgram_);
    stats_.shadowCopyTexels = shadows_.lastCopyTexels();
}

// Light pools: each spot and point light brightens the floor under it, one small polygon each.
void Renderer::DrawPools(const GatheredScene& scene, const View& view) {
    if (scene.spots.empty() && scene.points.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ONE);  // dst x (1 + src)
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f * depth_.offsetSign(), -4.0f * depth_.offsetSign());
    glDepthFunc(depth_.lessOrEqual());
    glDisable(GL_CULL_FACE);
    const glm::vec3 floorLight = glm::max(
        scene.ambient +
            (scene.hasSun ? scene.sunColour * std::max(-scene.sunDirection.y, 0.0f) : glm::vec3(0)),
        glm::vec3(0.03f));
    auto draw = [&](const std::vector<LocalLight>& lights, bool spot) {
        const gl::Program& p = spot ? spotPoolProgram_ : pointPoolProgram_;
        p.Use();
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
        glUniform1f(p.Uniform("uGroundY"), 0.0f);
        const int count = std::min(int(lights.size()), shaders::kMaxLights);
        for (int i = 0; i < count; ++i) {
            const LocalLight& l = lights[std::size_t(i)];
            const glm::vec3 gain = l.colour / floorLight;
            const std::vector<glm::vec2> outline =
                PoolOutline(l, spot, std::max({gain.r, gain.g, gain.b}));
            if (outline.empty()) continue;
            SetPoolUniforms(p, l, spot, gain);
            poolMesh_->Draw(PoolTriangles(outline));
        }
    };
    if (!scene.spots.empty()) draw(scene.spots, true);
    if (!scene.points.empty()) draw(scene.points, false);
    glEnable(GL_CULL_FACE);
    glDepthFunc(depth_.less());
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The faces of the solid boxes, near first (so the depth test spares the pixels they hide),
// in six groups: small untextured boxes, small textured ones, then other boxes likewise, then
// the ground likewise; each program serves two of them.
void Renderer::PrepareScene(const GatheredScene& scene, const View& view) {
    QUARROW_TRACE("faces");
    sortKeys_.clear();
    for (std::size_t i = 0; i < scene.solid.size(); ++i) {
        const GpuInstance& g = scene.solid[i];
        sortKeys_.push_back(
            {glm::distance(InstancePosition(g), view.eye) + (InstanceIsSmall(g) ? 0.0f : 1e6f), i});
    }
    std::sort(sortKeys_.begin(), sortKeys_.end());
    for (auto& g : groups_) g.clear();
    // The boxes that stand on the ground hide one another (a crowd, most of all): those hidden
    // are left out. The ground hides none of them.
    occlusion_.Begin(view.viewProj, view.eye, view.viewport);
    for (const auto& [k, i] : sortKeys_) {
        const GpuInstance& g = scene.solid[i];
        const int group = BoxGroup(g);
        if (group >= kFirstGroundGroup || occlusion_.Add(g)) groups_[group].push_back(g);
    }
    faceLights_.Set(scene.spots, scene.points, shaders::kMaxLights);
    const float focal = FocalPixels(view.viewProj, view.viewport.y);
    for (int g = 0; g < kBoxGroups; ++g)
        cube_->Expand(facing_[g], groups_[g].data(), groups_[g].size(), view.eye, false, focal,
                      IsSmallGroup(g) ? &faceLights_ : nullptr);
    facingViewport_ = view.viewport;
    facingReady_ = &scene == &scene_;
}

void Renderer::DrawScene(const GatheredScene& scene, const View& view, bool shadows) {
    const bool localLights = !scene.spots.empty() || !scene.points.empty();
    Programs* programs = programs_.at(shaders::Variant{shadows, localLights}.key()).get();
    textures_->Bind(kTextureUnit);
    shadows_.Bind(kShadowUnit);
    shadows_.BindStill(kStillShadowUnit);
    shadows_.BindMask(kShadowMaskUnit);
    // Prepare worked out the faces for this view unless the scene is another (a picture) or the
    // scene target came out at another size (it could not be made).
    if (&scene != &scene_ || !facingReady_ || facingViewport_ != view.viewport)
        PrepareScene(scene, view);
    facingReady_ = false;
    const gl::Program* groupPrograms[kBoxGroups] = {
        &programs->smallPlain,
        &programs->smallBox,
        &programs->plain,
        &programs->box,
        shadows ? &programs->groundPlain : &programs->plain,
        shadows ? &programs->ground : &programs->box};
    auto useGroup = [&](int g) {
        SetSceneUniforms(*groupPrograms[g], scene, view, shadows);
        if (IsSmallGroup(g)) glUniform1i(groupPrograms[g]->Uniform("uShadowMap"), kStillShadowUnit);
    };

    auto drawGroup = [&](int g) {
        if (facing_[g].faces() == 0) return;
        useGroup(g);
        cube_->DrawExpanded(facing_[g]);
    };
    // The big boxes first, then a flush: the software renderer's threads shade them while this
    // thread puts the characters and the other small boxes through its vertex stage. The
    // ground comes after them all, so that its pixels under them fail the depth test before
    // they are shaded, and what lies on the ground after it.
    BeginOpaque();
    drawGroup(2);
    drawGroup(3);
    glFlush();
    drawGroup(0);
    drawGroup(1);
    drawGroup(4);
    drawGroup(5);
    BeginBlended();
    DrawDecals(programs->decal, scene, view, shadows, false);
    DrawPools(scene, view);
    // Smoke and see-through boxes blend over everything, characters included.
    BeginBlended();
    DrawDecals(programs->decal, scene, view, shadows, true);
    if (!scene.seeThrough.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sorted_ = scene.seeThrough;
        std::sort(sorted_.begin(), sorted_.end(), [&](const GpuInstance& a, const GpuInstance& b) {
            return glm::distance(InstancePosition(a), view.eye) >
                   glm::distance(InstancePosition(b), view.eye);
        });
        // Far to near, in runs of one program each.
        for (std::size_t first = 0; first < sorted_.size();) {
            const int group = BoxGroup(sorted_[first]);
            std::size_t end = first + 1;
            while (end < sorted_.size() && BoxGroup(sorted_[end]) == group) ++end;
            useGroup(group);
            if (IsSmallGroup(group)) {  // they bring their lights, corner by corner
                cube_->DrawFacing(sorted_.data() + first, end - first, view.eye, false, 0.0f,
                                  &faceLights_);
            } else {
                cube_->Draw(sorted_.data() + first, end - first);
            }
            first = end;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::BeginOpaque() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depth_.less());
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our view mirrors Z, so outside faces arrive clockwise
    glDisable(GL_BLEND);
}

// Decals, light pools and see-through boxes blend over the solid scene without writing depth.
void Renderer::BeginBlended() {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawDecals(const gl::Program& program, const GatheredScene& scene, const View& view,
                          bool shadows, bool puffs) {
    sorted_.clear();
    for (const GpuInstance& d : scene.decals)
        if (IsPuff(d) == puffs) sorted_.push_back(d);
    if (sorted_.empty()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f * depth_.offsetSign(), -2.0f * depth_.offsetSign());
    SetSceneUniforms(program, scene, view, shadows);
    quad_->Draw(sorted_);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::AddParticles(Engine& engine, float dt, const glm::vec3& eye, GatheredScene& scene) {
    Effects& fx = Effects::Of(engine);
    fx.hasConsumer = true;
    for (const ParticleBurst& b : fx.TakeBursts()) particles_.Spawn(b);
    particles_.Advance(dt);
    std::vector<Particles::Box> solid, seeThrough, puffs;
    particles_.Collect(solid, seeThrough, &puffs);
    for (const auto& b : solid)
        scene.solid.push_back(PackInstance(b.world, b.colour, b.emissive, 0));
    for (const auto& b : seeThrough)
        scene.seeThrough.push_back(PackInstance(b.world, b.colour, b.emissive, 0));
    // Puffs are soft round decals turned to face the camera (the decal quad lies in its XZ).
    for (const auto& b : puffs) {
        const glm::vec3 at(b.world[3]);
        const float d = glm::length(glm::vec3(b.world[0]));
        const glm::vec3 facing = glm::normalize(eye - at);
        glm::vec3 up = glm::normalize(glm::cross(glm::vec3(1, 0, 0), facing));
        const glm::vec3 right = glm::cross(facing, up);
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(right * d, 0.0f);
        m[1] = glm::vec4(facing, 0.0f);
        m[2] = glm::vec4(up * d, 0.0f);
        m[3] = glm::vec4(at, 1.0f);
        scene.decals.push_back(PackInstance(m, b.colour, 0.0f, 0, kPuffDecal));
    }
    for (const FlashLight& f : particles_.flashes()) {
        if (int(scene.points.size()) >= shaders::kMaxLights) break;
        LocalLight l;
        l.position = f.position;
        l.colour = f.colour * 2.5f * f.intensity();
        l.range = f.range;
        scene.points.push_back(l);
    }
    stats_.particles = int(particles_.particles().size());
}

void Renderer::Prepare(Engine& engine, glm::ivec2 fb, float dt, float alpha) {
    QUARROW_TRACE("prepare");
    RenderSettings& settings = RenderSettings::Of(engine);
    PoseHistory& poses = gather_.poses();
    poses.BeginFrame(engine.time().frameCount, alpha);
    const float aspect = float(fb.x) / float(std::max(fb.y, 1));
    View view;
    view.viewport = fb;
    glm::mat4 viewMatrix;
    if (Camera* camera = Camera::main(engine)) {
        const glm::mat4 world =
            poses.World(camera->gameObject().id(), camera->transform().localToWorld());
        view.eye = glm::vec3(world[3]);
        viewMatrix = ViewMatrix(view.eye, glm::quat_cast(glm::mat3(world)));
        view.viewProj = camera->projectionMatrix(aspect) * viewMatrix;
    } else {
        if (!warnedNoCamera_)
            Log::Warning("The scene has no camera: looking straight down on the origin");
        warnedNoCamera_ = true;
        view.eye = {0, 30, 0};
        viewMatrix = ViewMatrix(view.eye, LookDown(90));
        view.viewProj =
            ProjectionMatrix(Projection::Perspective, 45, 10, aspect, 0.3f, 300) * viewMatrix;
    }
    const Frustum frustum(view.viewProj);
    // Where the camera looks at the floor: the lights nearest to it matter most.
    const glm::vec3 forward = glm::vec3(glm::inverse(viewMatrix) * glm::vec4(0, 0, -1, 0));
    glm::vec3 focus = view.eye;
    if (forward.y < -1e-3f) focus = view.eye + forward * (-view.eye.y / forward.y);

    const auto t0 = std::chrono::steady_clock::now();
    // The shadow maps are placed first: the gather culls moving casters against them.
    Light* sun = settings.shadows ? SceneLighting::Of(engine).ActiveDirectional(engine) : nullptr;
    const bool shadows = sun && sun->castsShadows;
    bool redrawStatic = false;
    Frustum shadowFrustum;
    if (shadows) {
        shadows_.Resize(settings.shadowMapSize);
        redrawStatic =
            shadows_.Place(view.viewProj, view.eye, glm::normalize(sun->transform().forward()),
                           kShadowDistance, gather_.staticGeneration());
        shadowFrustum = shadows_.frustum();
    }
    const std::uint64_t generation = gather_.staticGeneration();
    {
        QUARROW_TRACE("gather");
        gather_.Gather(engine, frustum, shadows ? &shadowFrustum : nullptr, focus, *textures_,
                       settings, scene_);
    }
    // Still models that appeared or went during the gather: their shadows change too.
    if (shadows && gather_.staticGeneration() != generation)
        redrawStatic =
            shadows_.Place(view.viewProj, view.eye, glm::normalize(sun->transform().forward()),
                           kShadowDistance, gather_.staticGeneration()) ||
            redrawStatic;
    {
        QUARROW_TRACE("particles");
        AddParticles(engine, dt, view.eye, scene_);
    }
    stats_.gatherMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // A frame prepared again before it was drawn (the window changed size) keeps its redraw.
    redrawStatic = redrawStatic || (prepared_.ready && prepared_.redrawStatic);
    prepared_ = {view, shadows, redrawStatic, true};
    View scaled = view;
    scaled.viewport = SceneTarget::ScaledSize(fb, settings.renderScale);
    PrepareScene(scene_, scaled);
}

void Renderer::Render(Engine& engine, glm::ivec2 fb, float dt, float alpha) {
    if (!prepared_.ready || prepared_.view.viewport != fb) Prepare(engine, fb, dt, alpha);
    QUARROW_TRACE("render");
    prepared_.ready = false;
    View view = prepared_.view;
    const bool shadows = prepared_.shadows;
    const RenderSettings& settings = RenderSettings::Of(engine);
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    auto lap = [&](double& into) {
        // Measuring waits for the GL work of each phase: only when asked (benchmarks).
        if (!settings.timePhases) return;
        glFinish();
        const auto t = Clock::now();
        into = std::chrono::duration<double, std::milli>(t - t0).count();
        t0 = t;
    };

    if (shadows) {
        QUARROW_TRACE("shadow maps");
        DrawShadows(prepared_.redrawStatic);
    }
    lap(stats_.shadowMs);

    view.viewport = target_.Begin(fb, settings.renderScale);
    ClearUnlessDrawnOver(view, settings.reuseFrames);
    {
        QUARROW_TRACE("scene");
        DrawScene(scene_, view, shadows);
    }
    depth_.End();
    {
        QUARROW_TRACE("upscale");
        target_.Present(fb);
    }
    lap(stats_.sceneMs);

    stats_.models = scene_.models;
    stats_.culled = scene_.culled;
    stats_.solidBoxes = int(scene_.solid.size());
    stats_.seeThroughBoxes = int(scene_.seeThrough.size());
    stats_.shadowBoxes = shadows ? int(scene_.casters.size()) : 0;
    stats_.decals = int(scene_.decals.size());
    stats_.spots = int(scene_.spots.size());
    stats_.points = int(scene_.points.size());
    stats_.shadows = shadows;
}

void Renderer::SkipScene(glm::ivec2 fb) {
    prepared_.ready = false;
    // The depth the next frame would draw over is not the last drawn frame's.
    clearedTarget_ = ~0u;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fb.x, fb.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// On the software renderer a frame whose every pixel is drawn again needs no clear (see
// DepthAlternation); a new or resized target is cleared whatever else holds.
void Renderer::ClearUnlessDrawnOver(const View& view, bool reuseFrames) {
    const bool alternate = software_ && reuseFrames;
    depth_.Begin(alternate);
    const bool sameTarget =
        target_.framebuffer() == clearedTarget_ && view.viewport == clearedSize_;
    stats_.cleared = !alternate || !sameTarget;
    if (!stats_.cleared) {
        grounds_.clear();
        for (const GpuInstance& g : scene_.solid)
            if (IsGround(g)) grounds_.push_back(g);
        stats_.cleared = !GroundCoversView(grounds_, view.viewProj);
    }
    if (!stats_.cleared) return;
    const glm::vec4 bg = scene_.background;
    glClearColor(Encode(bg.r), Encode(bg.g), Encode(bg.b), 1.0f);
    glClearDepth(alternate ? DepthAlternation::kClearDepth : 1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    // Not alternating, none counts as cleared: the next alternating frame clears first.
    clearedTarget_ = alternate ? target_.framebuffer() : ~0u;
    clearedSize_ = view.viewport;
}

// ---------------------------------------------------------------- pictures

void Renderer::RenderPictures(Engine& engine) {
    OffscreenRenders* requests = engine.Get<OffscreenRenders>();
    if (!requests) return;
    for (const PictureFile& f : requests->TakeFiles()) ReadPicture(engine, f);
    if (requests->pending().empty()) return;
    for (const OffscreenRequest& r : requests->Take()) RenderPicture(engine, r);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::ReadPicture(Engine& engine, const PictureFile& f) {
    if (auto it = pictureFiles_.find(f.textureName);
        it != pictureFiles_.end() && it->second == f.file && pictures_.contains(f.textureName))
        return;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(f.file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warningf("Picture {} cannot be read: {}", f.file.string(), stbi_failure_reason());
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    stbi_image_free(pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    KeepPicture(engine, f.textureName, texture, {w, h}, false);
    pictureFiles_[f.textureName] = f.file;
}

// A texture under its name in the registry, replacing (and freeing) an older one.
void Renderer::KeepPicture(Engine& engine, const std::string& name, GLuint texture, glm::ivec2 size,
                           bool flipped) {
    if (auto it = pictures_.find(name); it != pictures_.end()) {
        glDeleteTextures(1, &it->second);
        it->second = texture;
    } else {
        pictures_.emplace(name, texture);
    }
    pictureFiles_.erase(name);
    ui::TextureRegistry::Of(engine).Set(name, {texture, size, flipped});
}

void Renderer::RenderPicture(Engine& engine, const OffscreenRequest& r) {
    const glm::ivec2 size = glm::clamp(r.size, glm::ivec2(8), glm::ivec2(2048));
    const gl::ColourDepthTarget target = gl::MakeColourDepthTarget(size.x, size.y);
    const auto [colour, depth, fbo, complete] = target;
    if (complete) {
        GatheredScene s;
        for (const OffscreenBox& b : r.boxes)
            (b.colour.a < 0.999f ? s.seeThrough : s.solid)
                .push_back(
                    PackInstance(b.world, b.colour, b.emissive, textures_->Layer(b.texture)));
        s.hasSun = true;
        s.sunDirection = glm::normalize(r.lightDirection);
        s.sunColour = r.lightColour;
        s.ambient = r.ambient;
        const float aspect = float(size.x) / float(size.y);
        const glm::mat4 viewProj = ProjectionMatrix(r.projection, r.fieldOfView, r.orthographicSize,
                                                    aspect, 0.05f, 500.0f) *
                                   ViewMatrix(r.cameraPosition, r.cameraRotation);
        glViewport(0, 0, size.x, size.y);
        glClearColor(Encode(r.background.r), Encode(r.background.g), Encode(r.background.b),
                     r.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFrontFace(GL_CW);
        View view;
        view.viewProj = viewProj;
        view.eye = r.cameraPosition;
        view.viewport = size;
        const DepthAlternation main = depth_;
        depth_ = DepthAlternation();
        depth_.Begin(false);
        DrawScene(s, view, false);
        depth_ = main;
    } else {
        Log::Warningf("Could not render the picture \"{}\": framebuffer incomplete", r.textureName);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    if (!complete) {
        glDeleteTextures(1, &colour);
        return;
    }
    KeepPicture(engine, r.textureName, colour, size, true);
}

}  // namespace quarrow
