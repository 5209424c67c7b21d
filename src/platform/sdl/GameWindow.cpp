#include "platform/sdl/GameWindow.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameStats.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/QuitRequest.h"
#include "platform/core/Trace.h"
#include "platform/input/InputState.h"
#include "platform/model/Effects.h"
#include "platform/model/RenderSettings.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/WorldOverlay.h"
#include "platform/sdl/ImGuiLayer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMixerOutput.h"
#include "platform/sdl/Window.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "platform/ui/DisplayControl.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextureRegistry.h"

namespace quarrow {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kCoveredFrame = std::chrono::microseconds(16667);
constexpr int kWarmEvery = 10;  // covered frames

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void LoadRenderSettings(Engine& engine) {
    RenderSettings& r = RenderSettings::Of(engine);
    r.Load(engine.settings());
    Log::Infof("Renderer: {}; shadows {}, scene at {:.0f}% of the window's resolution",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)), r.shadows ? "on" : "off",
               r.renderScale * 100.0f);
}

// Everything the window owns for one run, torn down in reverse.
struct Session {
    Engine& engine;
    const WindowRunOptions& options;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<ImGuiLayer> imgui;
    std::unique_ptr<SdlInput> input;
    MainLoop loop;
    int frames = 0;
    int exitCode = kWindowOk;
    Clock::time_point lastFrame = Clock::now();
    Clock::time_point lastPrepare = Clock::now();
    Clock::time_point sizeChanged{};
    bool sizeDirty = false;
    bool screenshotAsked = false;  // F12 this frame: the picture is taken after drawing
    bool screenshotTaken = false;  // the --screenshot picture
    bool screenshotDue = false;    // the --screenshot picture is of the frame drawn last
    int screenshotsTaken = 0;
    FrameStats frameStats{options.frameStatsWarmup};
    double cpuAtWarmup = -1;             // the process's CPU seconds when the counted frames began
    std::vector<ui::Drawable*> screens;  // this frame's (FindScreens)
    bool covered = false;                // one of them hides the whole scene
    bool screensFound = false;           // by Prepare, for the coming frame
    bool lastCovered = false;            // one did in the last frame
    int coveredFrames = 0;               // in a row, so far

    bool Frame(float alpha);
    void Prepare(float alpha);
    void Present();
    void TakeScreenshot();
    void PollEvents();
    void DrawInterface();
    void AfterPresent();
    void RememberWindow(bool now);
    bool ScreenshotDue() const;
    void FindScreens();
    void ProvideDisplayControl();
};

bool Session::ScreenshotDue() const {
    if (options.screenshot.empty()) return false;
    if (options.afterTicks > 0)
        return !screenshotTaken && engine.time().frameCount >= options.afterTicks;
    return frames == options.afterFrames;
}

// This frame's screens, lowest uiOrder first, and whether one hides the whole scene.
void Session::FindScreens() {
    screens = engine.FindComponents<ui::Drawable>();
    std::stable_sort(
        screens.begin(), screens.end(),
        [](const ui::Drawable* a, const ui::Drawable* b) { return a->uiOrder() < b->uiOrder(); });
    covered = std::any_of(screens.begin(), screens.end(),
                          [](const ui::Drawable* d) { return d->coversScene(); });
}

// The settings screen switches these while the game runs.
void Session::ProvideDisplayControl() {
    ui::DisplayControl& d = ui::DisplayControl::Of(engine);
    d.setFullscreen = [this](bool on) {
        if (window->fullscreen() == on) return;
        window->SetFullscreen(on);
        sizeDirty = true;
        sizeChanged = Clock::now() - std::chrono::seconds(1);
    };
    d.setWindowSize = [this](glm::ivec2 size) {
        if (window->size() == size) return;
        window->SetSize(size);
        sizeDirty = true;
        sizeChanged = Clock::now() - std::chrono::seconds(1);
    };
    d.setVsync = [this](bool on) { window->SetVsync(on); };
    d.isFullscreen = [this] { return window->fullscreen(); };
}

void Session::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        imgui->ProcessEvent(e);
        if (e.type == SDL_QUIT) loop.quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            sizeDirty = true;
            sizeChanged = Clock::now();
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const bool altEnter =
                (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                (e.key.keysym.mod & KMOD_ALT);
            if (e.key.keysym.sym == SDLK_F11 || altEnter) {
                window->SetFullscreen(!window->fullscreen());
                sizeDirty = true;
                sizeChanged = Clock::now() - std::chrono::seconds(1);
                continue;  // the window's key, not the game's
            }
            if (e.key.keysym.sym == SDLK_F12) {
                screenshotAsked = true;
                continue;
            }
        }
        input->Handle(e, window->size(), imgui->wantsMouse(), imgui->wantsText());
    }
}

void Session::DrawInterface() {
    ui::Screen& screen = ui::Screen::Of(engine);
    imgui->NewFrame(screen.uiScale());
    DrawWorldOverlay(engine, screen, &imgui->fonts());
    ui::Painter painter(screen, &imgui->fonts(), &ui::TextureRegistry::Of(engine), imgui->style());
    painter.Begin();
    for (ui::Drawable* d : screens) d->DrawUI(painter);
    painter.End();
    imgui->EndFrame();
}

void Session::RememberWindow(bool now) {
    // Dragging a window's edge sends many sizes: store the last one once it settles.
    if (options.size || !sizeDirty) return;
    if (!now && Clock::now() - sizeChanged < std::chrono::milliseconds(500)) return;
    window->Remember(engine.settings());
    sizeDirty = false;
}

// Draws the scene and lays out the interface. The interface's own drawing, the screenshots and
// the swap wait for Present, which the loop calls after the next frame's ticks: those run while
// the software renderer's threads (and Mesa's glthread, when on) are still busy with this frame.
bool Session::Frame(float alpha) {
    QUARROW_TRACE("frame");
    if (!screensFound) FindScreens();
    screensFound = false;
    // A screen that hides the world changes no faster than the ticks: no more frames than them.
    if (covered && lastCovered) std::this_thread::sleep_until(lastFrame + kCoveredFrame);
    PollEvents();
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - lastFrame).count();
    // From the last frame's start to this one's: the ticks run between them included. The
    // figures are of the game at play: frames of a loading screen are not counted.
    if (options.frameStats && frames > 0 && !lastCovered &&
        frameStats.Add(std::chrono::duration<double, std::milli>(now - lastFrame).count()) &&
        cpuAtWarmup < 0)
        cpuAtWarmup = CpuSeconds();
    lastFrame = now;
    lastCovered = covered;
    coveredFrames = covered ? coveredFrames + 1 : 0;

    ui::Screen& screen = ui::Screen::Of(engine);
    screen.SetSize(glm::vec2(window->size()));
    renderer->RenderPictures(engine);
    // Behind a loading screen the world is drawn only now and then: enough that its shaders
    // are compiled and its still boxes stored before it shows, so its first frame is no hitch.
    if (covered && coveredFrames % kWarmEvery != 1)
        renderer->SkipScene(window->drawableSize());
    else
        renderer->Render(engine, window->drawableSize(), dt, alpha);
    glFlush();  // the rasterizer threads start on the whole scene now
    {
        QUARROW_TRACE("interface");
        DrawInterface();
    }
    ++frames;

    screenshotDue = ScreenshotDue();
    if (screenshotDue) screenshotTaken = true;
    if (options.afterTicks > 0 && screenshotTaken) return false;
    if (options.afterTicks <= 0 && options.afterFrames > 0 && frames >= options.afterFrames)
        return false;
    if (const QuitRequest* q = engine.Get<QuitRequest>(); q && q->requested) return false;
    return !loop.quit;
}

// The next frame's look at the world (no drawing): the loop calls it after the ticks, before
// Present waits for the software renderer to finish the last frame.
void Session::Prepare(float alpha) {
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - lastPrepare).count();
    lastPrepare = now;
    // Here rather than at the frame's start, where the software renderer's threads wait for it.
    FindScreens();
    screensFound = true;
    // Behind a loading screen Render prepares for itself, on the frames it draws the world.
    if (!covered) renderer->Prepare(engine, window->drawableSize(), dt, alpha);
}

void Session::Present() {
    {
        QUARROW_TRACE("interface draw");
        imgui->Draw();
    }
    if (screenshotDue) {
        screenshotDue = false;
        std::string why;
        if (SaveScreenshot(options.screenshot, window->drawableSize(), &why)) {
            Log::Infof("Screenshot of frame {} written to {}", frames, options.screenshot.string());
        } else {
            std::fprintf(stderr, "quarrow: screenshot failed: %s\n", why.c_str());
            exitCode = kWindowScreenshotFailed;
        }
    }
    if (screenshotAsked) TakeScreenshot();
    {
        QUARROW_TRACE("swap");
        window->Swap();
    }
    AfterPresent();
    RememberWindow(false);
}

// F12: the frame goes to "screenshots" in the profile folder, named by the time and a count so
// several in one second do not overwrite each other.
void Session::TakeScreenshot() {
    screenshotAsked = false;
    const auto* store = dynamic_cast<const SqliteSettingsStore*>(&engine.settings());
    if (!store) {
        Log::Warningf("No profile folder for screenshots (the settings are kept in memory)");
        return;
    }
    const std::filesystem::path folder = store->file().parent_path() / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const auto file = folder / ("quarrow-" + std::string(stamp) + "-" +
                                std::to_string(++screenshotsTaken) + ".png");
    std::string why;
    if (SaveScreenshot(file, window->drawableSize(), &why))
        Log::Infof("Screenshot written to {}", file.string());
    else
        Log::Warningf("Screenshot failed: {}", why);
}

void Session::AfterPresent() {
    if (frames != 1) return;
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - options.started).count();
    Log::Infof("First frame after {:.0f} ms", ms);
    if (options.afterFirstFrame) options.afterFirstFrame(engine);
}

}  // namespace

int RunWindowed(Engine& engine, const WindowRunOptions& options) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    WindowConfig config = WindowConfig::Load(engine.settings());
    if (options.size) {
        config.size = glm::clamp(*options.size, WindowConfig::kMinSize, WindowConfig::kMaxSize);
        config.fullscreen = false;
    }
    Session s{engine, options};
    std::string why;
    s.window = Window::Open(config, &why);
    if (s.window) s.renderer = Renderer::Create(&why);
    if (s.renderer) s.imgui = ImGuiLayer::Create(s.window->sdl(), s.window->context(), &why);
    if (!s.imgui) {
        std::fprintf(stderr, "quarrow: %s\n", why.c_str());
        Log::Errorf("No window: {}", why);
        return kWindowNoDisplay;
    }
    InputState& input = InstallInput(engine);
    s.input = std::make_unique<SdlInput>(input);
    ui::Screen::Of(engine).SetSize(glm::vec2(s.window->size()));
    // The player's interface size ("uiScale", 1 by default); a settings screen may change it on
    // the Screen while the game runs.
    ui::Screen::Of(engine).SetUserScale(engine.settings().GetFloat("uiScale", 1.0f));
    Effects::Of(engine).hasConsumer = true;
    LoadRenderSettings(engine);
    if (options.audio && !engine.Get<AudioOutput>()) {
        if (auto mixer = SdlMixerOutput::Open()) engine.Provide<AudioOutput>(std::move(mixer));
    }

    s.ProvideDisplayControl();

    s.loop.maxTicks = options.maxTicks;
    s.loop.frame = [&s](float alpha) { return s.Frame(alpha); };
    s.loop.present = [&s] { s.Present(); };
    s.loop.prepare = [&s](float alpha) { s.Prepare(alpha); };
    s.loop.RunRealtime(engine);
    s.RememberWindow(true);
    if (options.frameStats) {
        const FrameStats::Summary summary = s.frameStats.Summarise();
        std::string line = FrameStats::Line(summary);
        // Every thread's CPU time (the software renderer's too): steadier than the frame rate
        // on a machine that others share.
        if (s.cpuAtWarmup >= 0 && summary.frames > 0)
            line += fmt::format(", CPU {:.1f} ms a frame",
                                1000.0 * (CpuSeconds() - s.cpuAtWarmup) / double(summary.frames));
        Log::Info(line);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    ui::DisplayControl::Of(engine) = {};  // the window goes with this function
    return s.exitCode;
}

}  // namespace quarrow
