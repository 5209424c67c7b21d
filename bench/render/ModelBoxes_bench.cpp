// The per-frame CPU work of a crowd's boxes before any GL: posing 100 walking zombies into world
// boxes, and finding the faces that lie inside their other boxes (never drawn): searching every
// pair of boxes, and with each model's plan; and how many faces the crowd then draws. Headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "enemies/EnemyModels.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Camera.h"
#include "platform/model/ModelInstances.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/OcclusionBuffer.h"

namespace {
using namespace quarrow;

constexpr int kCrowd = 100;

struct Crowd {
    Engine engine;
    std::vector<BlockyModel*> models;
    // Zombies spacing units apart, in rows of ten.
    explicit Crowd(float spacing = 1.0f) {
        ZombieLook look;
        look.skin = {0.4f, 0.6f, 0.3f, 1};
        for (int i = 0; i < kCrowd; ++i) {
            GameObject& o = engine.CreateObject("zombie");
            o.transform().localPosition = {float(i % 10) * spacing, 0, float(i / 10) * spacing};
            auto& model = o.AddComponent<BlockyModel>();
            BuildZombieModel(model, look, i % 10 == 0, 0.0f);
            auto& animator = o.AddComponent<Animator>();
            AddZombieClips(animator, look, 0.0f, 1.2f, 1.0f);
            animator.Play(kWalkClip);
            animator.Advance(0.05f * float(i));  // strides out of step
            models.push_back(&model);
        }
    }
};

void BM_PoseCrowd(benchmark::State& state) {
    Crowd crowd;
    std::vector<BoxInstance> boxes;
    for (auto _ : state) {
        for (BlockyModel* m : crowd.models) {
            boxes.clear();
            AppendModelBoxes(*m, FindPose(*m), m->transform().localToWorld(), boxes);
            benchmark::DoNotOptimize(boxes.data());
        }
    }
    state.counters["boxes"] = double(boxes.size()) * kCrowd;
}
BENCHMARK(BM_PoseCrowd)->Unit(benchmark::kMicrosecond);

// Every zombie's boxes in its pose, then the faces hidden in all of them counted, once an
// iteration, with masksOf(k, boxes, masks) filling the masks of zombie k.
template <typename MasksOf>
void CountHiddenFaces(benchmark::State& state, const Crowd& crowd, MasksOf masksOf) {
    std::vector<std::vector<BoxInstance>> posed;
    for (BlockyModel* m : crowd.models) {
        posed.emplace_back();
        AppendModelBoxes(*m, FindPose(*m), m->transform().localToWorld(), posed.back());
    }
    std::vector<std::uint8_t> masks;
    int hidden = 0;
    for (auto _ : state) {
        hidden = 0;
        for (std::size_t k = 0; k < posed.size(); ++k) {
            masksOf(k, posed[k], masks);
            for (std::uint8_t m : masks) hidden += __builtin_popcount(m);
        }
        benchmark::DoNotOptimize(hidden);
    }
    state.counters["hidden_faces"] = hidden;
}

void BM_HiddenFacesOfCrowd(benchmark::State& state) {
    Crowd crowd;
    CountHiddenFaces(state, crowd, [](std::size_t, const auto& boxes, auto& masks) {
        HiddenFaces(boxes, masks);
    });
}
BENCHMARK(BM_HiddenFacesOfCrowd)->Unit(benchmark::kMicrosecond);

// What the renderer does each frame: the plan made once per model, the pairs of parts tested.
void BM_PlannedHiddenFacesOfCrowd(benchmark::State& state) {
    Crowd crowd;
    std::vector<HiddenFacePlan> plans;
    for (BlockyModel* m : crowd.models) plans.push_back(PlanHiddenFaces(*m));
    CountHiddenFaces(state, crowd, [&](std::size_t k, const auto& boxes, auto& masks) {
        HiddenFaces(plans[k], boxes, masks);
    });
}
BENCHMARK(BM_PlannedHiddenFacesOfCrowd)->Unit(benchmark::kMicrosecond);

// The faces the crowd draws from the game's camera (18 up, 11 back, 58 degrees down, 45 degrees
// high at 720 pixels): all that face it, less the hidden ones, less the thin plates' far edges.
void BM_CrowdFacesFromTheGamesCamera(benchmark::State& state) {
    Crowd crowd;
    const glm::vec3 eye{4.5f, 18.0f, 4.5f - 11.0f};
    const float focal = FocalPixels(
        ProjectionMatrix(Projection::Perspective, 45.0f, 10.0f, 16.0f / 9.0f, 0.3f, 300.0f) *
            ViewMatrix(eye, LookDown(58)),
        720);
    std::vector<BoxInstance> boxes;
    std::vector<std::uint8_t> masks;
    std::vector<HiddenFacePlan> plans;
    for (BlockyModel* m : crowd.models) plans.push_back(PlanHiddenFaces(*m));
    int facing = 0, unhidden = 0, drawn = 0;
    for (auto _ : state) {
        facing = unhidden = drawn = 0;
        for (std::size_t k = 0; k < crowd.models.size(); ++k) {
            const BlockyModel& m = *crowd.models[k];
            boxes.clear();
            AppendModelBoxes(m, FindPose(m), m.transform().localToWorld(), boxes);
            HiddenFaces(plans[k], boxes, masks);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                GpuInstance g = PackInstance(boxes[i].world, boxes[i].colour, 0.0f, 0);
                int faces[3];
                facing += InstancedMesh::FacingFaces(g, eye, false, 0.0f, faces);
                HiddenFaceMask(g) = masks[i];
                unhidden += InstancedMesh::FacingFaces(g, eye, false, 0.0f, faces);
                drawn += InstancedMesh::FacingFaces(g, eye, false, focal, faces);
            }
        }
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["facing"] = facing;
    state.counters["not_hidden"] = unhidden;
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_CrowdFacesFromTheGamesCamera)->Unit(benchmark::kMicrosecond);

// The renderer's occlusion pass over a crowd pressed together as round a player it has caught
// (0.6 units apart), from the game's camera at 1280x720: every box added near first, those the
// nearer ones hide left out. Counters: boxes, and how many were left out.
void BM_CrowdOcclusion(benchmark::State& state) {
    Crowd crowd(0.6f);
    const glm::vec3 eye{2.7f, 18.0f, 2.7f - 11.0f};
    const glm::mat4 viewProj =
        ProjectionMatrix(Projection::Perspective, 45.0f, 10.0f, 16.0f / 9.0f, 0.3f, 300.0f) *
        ViewMatrix(eye, LookDown(58));
    std::vector<GpuInstance> boxes;
    std::vector<BoxInstance> posed;
    for (const BlockyModel* m : crowd.models) {
        posed.clear();
        AppendModelBoxes(*m, FindPose(*m), m->transform().localToWorld(), posed);
        for (const BoxInstance& b : posed) boxes.push_back(PackInstance(b.world, b.colour, 0, 0));
    }
    std::sort(boxes.begin(), boxes.end(), [&](const GpuInstance& a, const GpuInstance& b) {
        return glm::distance(InstancePosition(a), eye) < glm::distance(InstancePosition(b), eye);
    });
    OcclusionBuffer buffer;
    int left = 0;
    for (auto _ : state) {
        buffer.Begin(viewProj, eye, {1280, 720});
        left = 0;
        for (const GpuInstance& g : boxes) left += buffer.Add(g) ? 0 : 1;
        benchmark::DoNotOptimize(left);
    }
    state.counters["boxes"] = double(boxes.size());
    state.counters["left_out"] = left;
}
BENCHMARK(BM_CrowdOcclusion)->Unit(benchmark::kMicrosecond);

}  // namespace
