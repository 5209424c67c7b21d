#pragma once
// Draws one world with OpenGL 3.3: every BlockyModel as instanced boxes, floor decals, lines,
// particle bursts, the directional light with soft shadows, spot and point lights (per vertex
// on boxes, as light pools on the floor); and the pictures that game code asks for
// (OffscreenRenders). Needs a current GL 3.3 core context.
//
// All boxes share one material (colour, glow and one of the box textures, an array texture),
// so the solid boxes are one stream; it is drawn as one draw per program group, each box with
// just the faces that can face the viewer (InstancedMesh::Expand, worked out in Prepare) and
// without the boxes that nearer ones hide (OcclusionBuffer), in two halves with a flush between.
// The see-through boxes are one draw, back to front; each shadow map one stream. Still boxes are
// merged and kept (StaticBatch, SceneGather).
#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/BoxTextures.h"
#include "platform/render/DepthAlternation.h"
#include "platform/render/FaceLights.h"
#include "platform/render/Gl.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/LightPools.h"
#include "platform/render/OcclusionBuffer.h"
#include "platform/render/Particles.h"
#include "platform/render/SceneGather.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowMaps.h"

namespace quarrow {

class Engine;
struct OffscreenRequest;
struct PictureFile;

struct RenderStats {
    int models = 0;  // shown models
    int culled = 0;  // of those, outside the view
    int solidBoxes = 0;
    int seeThroughBoxes = 0;
    int shadowBoxes = 0;        // moving boxes drawn into the shadow map this frame
    int staticShadowBoxes = 0;  // still boxes, when their map was redrawn this frame (else 0)
    int shadowCopyTexels = 0;   // of the still map, copied under the moving boxes' shadows
    int decals = 0;
    int spots = 0, points = 0;
    int particles = 0;
    bool shadows = false;
    bool cleared = false;  // the frame began with a clear (else it drew over the last one)
    // With RenderSettings::timePhases: milliseconds of each phase, GL work included.
    double gatherMs = 0, shadowMs = 0, sceneMs = 0;
};

class Renderer {
public:
    // Null with the reason when the context cannot run our shaders.
    static std::unique_ptr<Renderer> Create(std::string* error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The scene through its main camera into the bound framebuffer of the given size. dt: real
    // seconds since the last frame (particles move in real time). alpha: how far the frame is
    // past the latest tick, 0..1 (moving things and the camera are drawn that far along from
    // their previous tick's pose; 1 draws them where they are).
    void Render(Engine& engine, glm::ivec2 framebuffer, float dt, float alpha = 1.0f);
    // Render's work that needs no GL: the camera, what is in view, the particles, the faces of
    // the solid boxes. Called ahead, while the last frame is still being rasterised, Render then
    // only draws; otherwise Render calls it.
    void Prepare(Engine& engine, glm::ivec2 framebuffer, float dt, float alpha = 1.0f);
    // Instead of Render when the interface hides the whole scene (a loading screen): only a
    // clear of the window, and the next Render starts afresh.
    void SkipScene(glm::ivec2 framebuffer);
    // Draws every pending offscreen picture and registers it in the engine's TextureRegistry.
    void RenderPictures(Engine& engine);

    const RenderStats& stats() const { return stats_; }

private:
    // One set per (shadows, local lights): boxes by whether they are textured and, with
    // shadows, small boxes' own pair that looks the shadow up per vertex and the ground's pair
    // that reads the floor mask.
    struct Programs {
        gl::Program box, plain, smallBox, smallPlain, ground, groundPlain, decal;
    };
    struct View {
        glm::mat4 viewProj{1.0f};
        glm::vec3 eye{0.0f};
        glm::ivec2 viewport{1};
    };

    Renderer() = default;
    bool Init(std::string* error);
    bool BuildPrograms(const shaders::Variant& v, std::string* error);
    void SetSceneUniforms(const gl::Program& p, const GatheredScene& scene, const View& view,
                          bool shadows);
    void DrawShadows(bool redrawStatic);
    void ClearUnlessDrawnOver(const View& view, bool reuseFrames);
    void PrepareScene(const GatheredScene& scene, const View& view);
    void DrawScene(const GatheredScene& scene, const View& view, bool shadows);
    void DrawPools(const GatheredScene& scene, const View& view);
    void DrawDecals(const gl::Program& program, const GatheredScene& scene, const View& view,
                    bool shadows, bool puffs);
    void BeginOpaque();
    static void BeginBlended();
    void AddParticles(Engine& engine, float dt, const glm::vec3& eye, GatheredScene& scene);
    void RenderPicture(Engine& engine, const OffscreenRequest& request);
    void ReadPicture(Engine& engine, const PictureFile& file);
    void KeepPicture(Engine& engine, const std::string& name, GLuint texture, glm::ivec2 size,
                     bool flipped);

    std::map<int, std::unique_ptr<Programs>> programs_;
    gl::Program shadowProgram_, spotPoolProgram_, pointPoolProgram_;
    std::unique_ptr<InstancedMesh> cube_, quad_;
    std::unique_ptr<PoolMesh> poolMesh_;
    std::unique_ptr<BoxTextures> textures_;
    ShadowMaps shadows_;
    Particles particles_;
    SceneGather gather_;
    SceneTarget target_;
    GatheredScene scene_;
    std::map<std::string, GLuint, std::less<>> pictures_;
    std::map<std::string, std::filesystem::path, std::less<>> pictureFiles_;  // name -> file read
    RenderStats stats_;
    struct Prepared {
        View view;
        bool shadows = false, redrawStatic = false;
        bool ready = false;
    } prepared_;
    bool warnedNoCamera_ = false;
    // Per frame, kept for their memory.
    std::vector<std::pair<float, std::size_t>> sortKeys_;
    std::vector<GpuInstance> sorted_, staticCasters_;
    std::vector<GpuInstance> groups_[6], grounds_;
    InstancedMesh::Facing facing_[6];  // the groups' faces (PrepareScene)
    glm::ivec2 facingViewport_{0};     // the viewport facing_ was worked out for
    bool facingReady_ = false;         // facing_ holds scene_'s, not yet drawn
    FaceLights faceLights_;            // this frame's, for the small boxes
    OcclusionBuffer occlusion_;        // what this frame's boxes hide (PrepareScene)
    DepthAlternation depth_;
    bool software_ = false;
    // What the last clear cleared: a new or resized target is cleared whatever else holds.
    GLuint clearedTarget_ = ~0u;
    glm::ivec2 clearedSize_{0};
};

}  // namespace quarrow
