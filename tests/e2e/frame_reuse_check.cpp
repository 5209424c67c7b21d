// The software renderer's frames that skip the clear draw the same pictures as cleared ones: a
// box that moves away from the camera, onto its shadow, shows where it is now and not where the
// last frame's depth had it. Needs a display (scripts/with-display).
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/Camera.h"
#include "platform/model/Light.h"
#include "platform/model/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/Window.h"

using namespace quarrow;

namespace {

constexpr glm::ivec2 kSize{320, 240};

struct Scene {
    Engine engine;
    GameObject* box = nullptr;
    Scene() {
        GameObject& floor = engine.CreateObject("Floor");
        auto& f = floor.AddComponent<BlockyModel>();
        f.AddBox({60, 0.2f, 60}, {0, -0.1f, 0}, {0.3f, 0.5f, 0.3f, 1});
        f.isStatic = true;
        box = &engine.CreateObject("Box");
        box->AddComponent<BlockyModel>().AddBox({1, 1, 1}, {0, 0.5f, 0}, {0.8f, 0.2f, 0.2f, 1});
        GameObject& sun = engine.CreateObject("Sun");
        sun.transform().localRotation = LookDown(58);
        sun.AddComponent<Light>().type = LightType::Directional;
        GameObject& cam = engine.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>().fieldOfView = 45;
        cam.transform().localRotation = LookDown(60);
        cam.transform().localPosition = {0, 12, -7};
    }
};

std::vector<unsigned char> Frame(Scene& s, Renderer& r, Window& w, float height, bool* cleared) {
    s.box->transform().localPosition = {height * 0.3f, height, 0};
    r.Render(s.engine, w.drawableSize(), 1.0f / 60);
    std::vector<unsigned char> pixels(std::size_t(kSize.x * kSize.y * 4));
    glReadPixels(0, 0, kSize.x, kSize.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    *cleared = r.stats().cleared;
    w.Swap();
    return pixels;
}

}  // namespace

int main() {
    std::string error;
    WindowConfig c;
    c.size = kSize;
    c.vsync = false;
    c.title = "frame reuse check";
    std::unique_ptr<Window> window = Window::Open(c, &error);
    std::unique_ptr<Renderer> renderer = window ? Renderer::Create(&error) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no GL 3.3 window: %s\n", error.c_str());
        return 1;
    }
    Scene scene;
    const float heights[] = {6, 0.2f, 3, 0.5f, 5, 0};
    std::vector<std::vector<unsigned char>> reused, cleared;
    int failures = 0;
    for (bool reuse : {true, false}) {
        RenderSettings::Of(scene.engine).reuseFrames = reuse;
        for (std::size_t i = 0; i < std::size(heights); ++i) {
            bool wasCleared = false;
            (reuse ? reused : cleared)
                .push_back(Frame(scene, *renderer, *window, heights[i], &wasCleared));
            // Only the first frame of the reusing run clears; every one without reuse does.
            if (wasCleared != (!reuse || i == 0)) {
                std::fprintf(stderr, "frame %zu (reuse %d): cleared %d\n", i, reuse, wasCleared);
                ++failures;
            }
        }
    }
    for (std::size_t i = 0; i < reused.size(); ++i) {
        int differ = 0;
        for (std::size_t p = 0; p < reused[i].size(); ++p)
            differ += std::abs(int(reused[i][p]) - int(cleared[i][p])) > 2;
        // Half the depth range may settle a rare tie the other way: a handful of pixels.
        if (differ > kSize.x * kSize.y / 1000) {
            std::fprintf(stderr, "frame %zu: %d channel values differ from the cleared frame's\n",
                         i, differ);
            ++failures;
        }
    }
    if (failures == 0) std::printf("frame reuse: %zu frames match\n", reused.size());
    return failures == 0 ? 0 : 1;
}
