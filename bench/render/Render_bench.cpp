// The renderer at 1280x720: a 100x100 level of 10,000 wall boxes, 100 walking characters and 8
// lights (4 spot, 4 point), seen by the game's tilted follow camera, with shadows and the night
// lights switched on and off and the scene drawn at full and at a reduced resolution; and the real
// game's start-up time to its first frame.
//
// Needs a display: scripts/with-display build/bench/bench/bench_render
// (Mesa's software renderer with LP_NUM_THREADS=2, as on CI). Counters: fps, cpu_ms (every
// thread's CPU time per frame, the renderer's threads included), boxes drawn,
// moving boxes in the shadow map, lights, tick_ms (the game's own tick) and present_ms (the
// frame's GL work finishing and reaching the screen). Environment:
//   BENCH_PHASES=1    time each phase of the renderer (gather, shadows, scene) with glFinish
//   BENCH_CHARS=N     that many characters instead of 100
//   QUARROW_BINARY    the game to start for BM_StartToFirstFrame
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameStats.h"
#include "platform/core/Random.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Camera.h"
#include "platform/model/Light.h"
#include "platform/model/RenderSettings.h"
#include "platform/model/SceneLighting.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/Window.h"
#include "platform/settings/SqliteSettingsStore.h"

namespace {
using namespace quarrow;

constexpr glm::ivec2 kSize{1280, 720};
constexpr double kGoalFps = 60;  // 99% of frames inside 16.7 ms: the 1% low at 60 or more
constexpr int kLevel = 100;

// One window and renderer for every benchmark of the run.
struct Gpu {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
    static Gpu& Get() {
        static Gpu gpu = [] {
            Gpu g;
            WindowConfig c;
            c.size = kSize;
            c.vsync = false;  // measure the renderer, not the display
            c.title = "bench_render";
            g.window = Window::Open(c, &g.error);
            if (g.window) g.renderer = Renderer::Create(&g.error);
            return g;
        }();
        return gpu;
    }
};

// A maze-like 100x100 level: half its cells are walls of two stacked boxes (10,000 boxes).
void BuildLevel(Engine& e) {
    Random::Seed(7);
    int boxes = 0;
    GameObject& floor = e.CreateObject("Floor");
    auto& fm = floor.AddComponent<BlockyModel>();
    fm.AddBox({kLevel, 0.2f, kLevel}, {kLevel * 0.5f - 0.5f, -0.1f, kLevel * 0.5f - 0.5f},
              {0.3f, 0.32f, 0.36f, 1})
        .texture = "tiles";
    fm.isStatic = true;
    for (int z = 0; z < kLevel && boxes < 10000; ++z)
        for (int x = 0; x < kLevel && boxes < 10000; ++x) {
            const bool border = x == 0 || z == 0 || x == kLevel - 1 || z == kLevel - 1;
            if (!border && (x + z) % 2 == 0 && Random::Value() < 0.98f) continue;
            if (!border && Random::Value() < 0.02f) continue;
            for (int level = 0; level < 2 && boxes < 10000; ++level) {
                GameObject& w = e.CreateObject("Wall");
                w.tag = "Wall";
                w.transform().localPosition = {float(x), float(level), float(z)};
                auto& m = w.AddComponent<BlockyModel>();
                m.AddBox({1, 1, 1}, {0, 0.5f, 0}, {0.55f, 0.32f, 0.25f, 1}).texture = "brick";
                m.isStatic = true;
                ++boxes;
            }
        }
}

// A walking character of 12 boxes: legs, torso, arms, head with hair,
// eyes and a gun.
void Character(Engine& e, glm::vec3 at, float yaw) {
    GameObject& o = e.CreateObject("Character");
    o.transform().localPosition = at;
    o.transform().localRotation = YawRotation(yaw);
    auto& m = o.AddComponent<BlockyModel>();
    const glm::vec4 skin{0.8f, 0.55f, 0.4f, 1}, shirt{0.1f, 0.3f, 0.7f, 1},
        dark{0.1f, 0.1f, 0.12f, 1};
    m.AddPart("legL", {-0.14f, 0.78f, 0});
    m.AddPart("legR", {0.14f, 0.78f, 0});
    m.AddPart("armL", {-0.42f, 1.42f, 0});
    m.AddPart("armR", {0.42f, 1.42f, 0});
    m.AddPart("head", {0, 1.5f, 0});
    for (const char* leg : {"legL", "legR"})
        m.AddBox({0.25f, 0.78f, 0.27f}, {0, -0.39f, 0}, dark, leg);
    m.AddBox({0.62f, 0.72f, 0.34f}, {0, 1.14f, 0}, shirt);
    m.AddBox({0.52f, 0.5f, 0.5f}, {0, 0.27f, 0}, skin, "head");
    m.AddBox({0.56f, 0.16f, 0.54f}, {0, 0.55f, 0}, dark, "head");
    for (float x : {-0.12f, 0.12f})
        m.AddBox({0.09f, 0.09f, 0.03f}, {x, 0.3f, 0.255f}, dark, "head");
    m.AddBox({0.2f, 0.05f, 0.03f}, {0, 0.15f, 0.255f}, dark, "head");
    for (const char* arm : {"armL", "armR"})
        m.AddBox({0.19f, 0.7f, 0.22f}, {0, -0.32f, 0}, shirt, arm);
    m.AddBox({0.09f, 0.14f, 0.42f}, {0, -0.62f, 0.16f}, dark, "armR");
    auto& a = o.AddComponent<Animator>();
    AnimationClip walk;
    walk.name = "Walk";
    walk.length = 0.8f;
    walk.pose = [](float phase, Pose& p) {
        const float s = std::sin(phase * 6.2831853f);
        const glm::vec3 x{1, 0, 0};
        p["legL"].rotation = glm::angleAxis(0.55f * s, x);
        p["legR"].rotation = glm::angleAxis(-0.55f * s, x);
        p["armL"].rotation = glm::angleAxis(-0.5f * s, x);
        p["armR"].rotation = glm::angleAxis(0.5f * s, x);
    };
    a.AddClip(walk);
    a.Play("Walk");
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct World {
    Engine engine;
    World(bool shadows, bool lights) {
        BuildLevel(engine);
        const glm::vec3 centre{50, 0, 50};
        const int characters =
            std::getenv("BENCH_CHARS") ? std::atoi(std::getenv("BENCH_CHARS")) : 100;
        for (int i = 0; i < characters; ++i) {
            const glm::vec3 at =
                centre + glm::vec3(float(i % 10) - 4.5f, 0, float(i / 10) - 4.5f) * 1.6f;
            Character(engine, at, float(i * 37));
        }
        GameObject& sun = engine.CreateObject("Sun");
        sun.transform().localRotation = YawRotation(-35) * LookDown(58);
        sun.AddComponent<Light>().type = LightType::Directional;
        SceneLighting::Of(engine).ambientColour =
            lights ? glm::vec4(0.06f, 0.07f, 0.12f, 1) : glm::vec4(0.4f);
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 at = centre + glm::vec3(float(i) * 3.0f - 4.5f, 0, 0);
            GameObject& spot = engine.CreateObject("Flashlight");
            spot.transform().localPosition = at + glm::vec3(0, 1.3f, 0);
            spot.transform().localRotation = YawRotation(float(i) * 90) * LookDown(25);
            auto& s = spot.AddComponent<Light>();
            s.type = LightType::Spot;
            s.range = 10;
            s.intensity = 2;
            GameObject& point = engine.CreateObject("Overhead");
            point.transform().localPosition = at + glm::vec3(0, 3, 0);
            auto& p = point.AddComponent<Light>();
            p.type = LightType::Point;
            p.range = 6;
            spot.SetActive(lights);
            point.SetActive(lights);
        }
        GameObject& cam = engine.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>().fieldOfView = 45;
        cam.transform().localRotation = LookDown(60);
        cam.transform().localPosition = centre + glm::vec3(0, 17, -9.8f);
        RenderSettings::Of(engine).shadows = shadows;
        RenderSettings::Of(engine).localLights = lights;
        RenderSettings::Of(engine).timePhases = std::getenv("BENCH_PHASES") != nullptr;
    }
};

void BM_Frame(benchmark::State& state) {
    Gpu& gpu = Gpu::Get();
    if (!gpu.renderer) {
        state.SkipWithError(
            ("no GL 3.3 window (run under scripts/with-display): " + gpu.error).c_str());
        return;
    }
    World world(state.range(0) != 0, state.range(1) != 0);
    RenderSettings::Of(world.engine).renderScale = float(state.range(2)) / 100.0f;
    const glm::ivec2 fb = gpu.window->drawableSize();
    for (int warm = 0; warm < 3; ++warm) gpu.renderer->Render(world.engine, fb, 1.0f / 60);
    glFinish();
    double stepSeconds = 0, swapSeconds = 0;
    FrameStats frames;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.engine.Step();  // the characters walk
        const auto t1 = std::chrono::steady_clock::now();
        gpu.renderer->Render(world.engine, fb, 1.0f / 60);
        const auto t2 = std::chrono::steady_clock::now();
        gpu.window->Swap();
        glFinish();
        const auto t3 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        swapSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        frames.Add(std::chrono::duration<double, std::milli>(t3 - t0).count());
    }
    const FrameStats::Summary summary = frames.Summarise();
    state.counters["low_1pct_fps"] = summary.onePercentLowFps;
    state.counters["low_over_goal"] = summary.onePercentLowFps / kGoalFps;  // 1 or more meets it
    const double n = double(std::max<std::int64_t>(state.iterations(), 1));
    // Every thread's CPU time, the software renderer's included: steadier than the frame rate
    // on a machine that others share.
    state.counters["cpu_ms"] = 1000.0 * (ProcessCpuSeconds() - cpuStart) / n;
    state.counters["tick_ms"] = 1000.0 * stepSeconds / n;
    state.counters["present_ms"] = 1000.0 * swapSeconds / n;
    const RenderStats& s = gpu.renderer->stats();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["boxes_drawn"] = s.solidBoxes;
    state.counters["shadow_boxes"] = s.shadowBoxes;
    state.counters["models_culled"] = s.culled;
    state.counters["lights"] = s.spots + s.points;
    if (RenderSettings::Of(world.engine).timePhases) {
        state.counters["gather_ms"] = s.gatherMs;
        state.counters["shadow_ms"] = s.shadowMs;
        state.counters["scene_ms"] = s.sceneMs;
    }
}
BENCHMARK(BM_Frame)
    ->ArgNames({"shadows", "lights", "scale_pct"})
    ->Args({1, 1, 100})
    ->Args({1, 1, 70})
    ->Args({1, 0, 100})
    ->Args({0, 1, 100})
    ->Args({0, 0, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The real game, started to its first frame: parses its "First frame after N ms" line.
// Runs the game (QUARROW_BINARY, else the one built beside this bench) with these arguments and
// returns its exit status; out takes everything it printed. -1: it could not be started.
int RunGame(const std::string& args, std::string& out) {
    const char* binary = std::getenv("QUARROW_BINARY");
    const std::string cmd =
        std::string(binary ? binary : QUARROW_GAME_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    return pclose(p);
}

void BM_StartToFirstFrame(benchmark::State& state) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        std::string out;
        const int status = RunGame(
            "--window-size 1280x720 --after-frames 1 --profile /tmp/quarrow-bench-profile", out);
        if (status < 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        std::smatch m;
        if (status != 0 ||
            !std::regex_search(out, m, std::regex("First frame after ([0-9]+) ms"))) {
            state.SkipWithError(("the game did not show a frame: " + out.substr(0, 300)).c_str());
            return;
        }
        total += std::stod(m[1]);
        ++runs;
    }
    state.counters["first_frame_ms"] = total / std::max(runs, 1);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// The real game by night at 1280x720, shadows and night lights on, with 100 zombies around the
// player (--crowd) for 720 frames, its 3D scene at scale_pct % of the window's resolution (the
// "renderScale" setting): parses its --frame-stats line, which counts the frames of play after
// the first 120 (the loading screen's are left out). Counters: fps, the 1% low and its ratio to
// 60 (1 or more meets the goal), CPU ms a frame of every thread, frames counted.
void BM_GameByNight(benchmark::State& state) {
    const std::string profile = "/tmp/quarrow-bench-night";
    std::filesystem::create_directories(profile);
    {
        // Shadows and night lights on whatever the renderer's defaults, at the scale asked.
        auto store = SqliteSettingsStore::Open(std::filesystem::path(profile) / "settings.db");
        if (!store) {
            state.SkipWithError("cannot open the bench profile's settings");
            return;
        }
        store->SetInt("shadows", 1);
        store->SetInt("nightLights", 1);
        store->SetFloat("renderScale", float(state.range(0)) / 100.0f);
    }
    for (auto _ : state) {
        std::string out;
        const int status = RunGame("--profile " + profile +
                                       " --mute --window-size 1280x720 --map 4 --night --seed 1"
                                       " --crowd 100 --frame-stats --after-frames 720",
                                   out);
        if (status < 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        std::smatch m;
        if (status != 0 ||
            !std::regex_search(out, m,
                               std::regex("Frames: ([0-9]+), average ([0-9.]+) fps, 1% low "
                                          "([0-9.]+) fps.*CPU ([0-9.]+) ms a frame"))) {
            state.SkipWithError(("no frame stats from the game: " + out.substr(0, 300)).c_str());
            return;
        }
        state.counters["frames"] = std::stod(m[1]);
        state.counters["fps"] = std::stod(m[2]);
        state.counters["low_1pct_fps"] = std::stod(m[3]);
        state.counters["low_over_goal"] = std::stod(m[3]) / kGoalFps;
        state.counters["cpu_ms"] = std::stod(m[4]);
    }
}
BENCHMARK(BM_GameByNight)
    ->ArgName("scale_pct")
    ->Arg(100)
    ->Arg(70)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
