#pragma once
// Everything the renderer draws this frame, gathered from the engine: boxes seen by the camera
// (and by the shadow map), decals, lines as thin glowing boxes, and the lights. Static models
// (BlockyModel::isStatic) are packed once and kept.
#include <glm/glm.hpp>

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/model/Frustum.h"
#include "platform/model/ModelInstances.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/PoseHistory.h"
#include "platform/render/StaticBatch.h"

namespace quarrow {

class BlockyModel;
class BoxTextures;
class Component;
class Decal;
class Engine;
class Light;
class LineRenderer;
struct RenderSettings;

struct LocalLight {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // spot lights
    glm::vec3 colour{1.0f};                 // x intensity
    float range = 8.0f;
    float cosOuter = 0.0f, cosInner = 1.0f;  // spot lights: cosines of the half angles
};

struct GatheredScene {
    std::vector<GpuInstance> solid;       // opaque boxes
    std::vector<GpuInstance> seeThrough;  // blended boxes, back to front once sorted
    std::vector<GpuInstance> casters;     // moving boxes in the shadow maps' view that cast shadows
    std::vector<GpuInstance> decals;
    std::vector<LocalLight> spots, points;
    bool hasSun = false;
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
    glm::vec3 sunColour{0.0f};
    glm::vec3 ambient{0.4f};
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
    bool sunCastsShadows = false;
    int models = 0;  // shown models
    int culled = 0;  // moving models and merged still boxes outside the view

    void Clear();
};

class SceneGather {
public:
    // shadowView may be null (no shadows this frame). focus: where the player looks (lights
    // nearest to it win when there are more than the renderer draws).
    void Gather(Engine& engine, const Frustum& view, const Frustum* shadowView, glm::vec3 focus,
                const BoxTextures& textures, const RenderSettings& settings, GatheredScene& out);

    // Moving models are drawn between their last two ticks' poses (the renderer begins the frame
    // on it, and places the camera with it too).
    PoseHistory& poses() { return poses_; }

    std::size_t staticModels() const { return statics_.size(); }
    std::size_t mergedStaticBoxes() const { return merged_.size(); }
    // Changes whenever a still model appears or goes (the static shadow map is then redrawn).
    std::uint64_t staticGeneration() const { return generation_; }
    // Every still box that casts a shadow into the frustum.
    void CollectStaticCasters(const Frustum& frustum, std::vector<GpuInstance>& out) const;

private:
    struct StaticEntry {
        std::vector<GpuInstance> solid, seeThrough;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        bool casts = true;
        std::uint64_t seen = 0;
    };
    // What a component is to the renderer (looked up once per component type).
    enum class Kind : std::uint8_t { Other, Model, Light, Decal, Line };
    Kind KindOf(const Component& c);
    void Collect(Engine& engine);
    void GatherModels(const Frustum& view, const Frustum* shadowView, const BoxTextures& textures,
                      GatheredScene& out);
    void GatherMarkers(Engine& engine, const Frustum& view, GatheredScene& out);
    void GatherLights(Engine& engine, glm::vec3 focus, const RenderSettings& settings,
                      GatheredScene& out);

    std::unordered_map<const std::type_info*, Kind> kinds_;  // one type_info per type here
    // This frame's shown components, from one pass over the objects.
    std::vector<BlockyModel*> models_;
    std::vector<Light*> lights_;
    std::vector<Decal*> decals_;
    std::vector<LineRenderer*> lines_;
    // Per model, kept for their memory.
    std::vector<BoxInstance> boxes_;
    std::vector<std::uint8_t> hidden_;
    struct FacePlan {
        HiddenFacePlan plan;
        std::uint64_t key = 0;  // ShapeKey when planned
        std::uint64_t seen = 0;
    };
    const HiddenFacePlan& PlanOf(const BlockyModel& model);
    std::unordered_map<ObjectId, FacePlan> facePlans_;  // moving models

    void MergeStatics();

    PoseHistory poses_;
    std::unordered_map<ObjectId, StaticEntry> statics_;
    std::vector<MergedBox> merged_;  // every still solid box, merged
    std::uint64_t mergedGeneration_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t generation_ = 1;
};

// A thin glowing box from a to b (lines and the aim line).
GpuInstance LineBox(glm::vec3 a, glm::vec3 b, float width, const glm::vec4& colour);

}  // namespace quarrow
