// quarrow: the game. Opens a window (or, with --headless, runs the same game without one).
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>

#include "enemies/createArrows.h"
#include "frontend/AudioManager.h"
#include "frontend/GameSounds.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Random.h"
#include "platform/data/DataFile.h"
#include "platform/input/InputState.h"
#include "platform/sdl/GameWindow.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "player/InterfaceSpecs.h"
#include "progression/EmbeddedLeaderboard.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"
#include "scenes/Showroom.h"

using namespace quarrow;

namespace {

// Every command-line option. Add new flags here and in ParseOptions.
struct Options {
    bool headless = false;
    long long ticks = -1;
    std::string profile;
    long long seed = -1;
    bool showroom = false;
    std::string screenshot;
    int afterFrames = 0;
    std::string windowSize;  // "WIDTHxHEIGHT"
    std::string playSound;
    bool mute = false;
    bool quickplay = false;
    bool debugFlowField = false;
    bool touch = false;
    QuickPlayOptions quick;
};

enum Exit { kOk = 0, kBadArguments = 1, kBadData = 2 };

int ParseOptions(int argc, char** argv, Options& opt) {
    CLI::App app{"Quarrow: a co-operative top-down wave-survival shooter"};
    app.add_flag("--headless", opt.headless, "Run without a window, sound or GL");
    app.add_option("--ticks", opt.ticks, "Stop after this many 60 Hz ticks");
    app.add_option("--profile", opt.profile,
                   "Folder for the settings store (else $QUARROW_PROFILE)");
    app.add_option("--seed", opt.seed, "Seed the random generator (repeatable games)");
    app.add_flag("--showroom", opt.showroom,
                 "Show every blocky model on a turntable (the art review)");
    app.add_option("--screenshot", opt.screenshot,
                   "Write a PNG of frame --after-frames, then exit");
    app.add_option("--after-frames", opt.afterFrames, "Stop after this many rendered frames")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--window-size", opt.windowSize,
                   "Open the window at WIDTHxHEIGHT (not remembered)");
    app.add_option("--play-sound", opt.playSound,
                   "Play this named sound once the first frame is shown");
    app.add_flag("--mute", opt.mute, "No sound device");
    app.add_flag("--quickplay", opt.quickplay, "Start a single-player game at once (the default)");
    app.add_option("--map", opt.quick.map, "Quick play: 0 the random map, 1-12 the fixed maps")
        ->check(CLI::Range(0, 12));
    app.add_option("--difficulty", opt.quick.difficulty,
                   "Quick play: 0 Easy, 1 Normal, 2 Hard, 3 Nightmare")
        ->check(CLI::Range(0, 3));
    app.add_flag("--night", opt.quick.night, "Quick play: by night");
    app.add_flag("--debug-flowfield", opt.debugFlowField,
                 "Show the zombies' flow field as a carpet of arrows");
    app.add_flag("--touch", opt.touch, "Use the phone interface (touch controls)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? -1 : kBadArguments;
    }
    if (!opt.screenshot.empty() && opt.afterFrames == 0) opt.afterFrames = 1;
    return kOk;
}

std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w <= 0 || h <= 0)
        return std::nullopt;
    return glm::ivec2(w, h);
}

void OpenSettings(Engine& engine, const Options& opt) {
    const auto profile = ResolveProfileDir(opt.profile);
    if (auto store = SqliteSettingsStore::Open(profile / "settings.db"))
        engine.SetSettings(std::move(store));
}

// The sound named on the command line, through the scene's AudioManager.
void PlayStartupSound(Engine& engine, const std::string& name) {
    if (name.empty()) return;
    if (AudioManager* am = engine.FindComponent<AudioManager>())
        am->PlaySound(name);
    else
        Log::Warningf("No AudioManager in this scene to play \"{}\"", name);
}

int RunHeadless(Engine& engine, const Options& opt) {
    engine.Provide<AudioOutput>(std::make_unique<RecordingAudioOutput>());
    InstallInput(engine);  // nothing presses keys, but bots and replays can
    PlayStartupSound(engine, opt.playSound);
    MainLoop loop;
    loop.maxTicks = opt.ticks;
    loop.RunHeadless(engine);
    return kOk;
}

int RunInWindow(Engine& engine, const Options& opt, std::chrono::steady_clock::time_point started) {
    WindowRunOptions w;
    w.started = started;
    w.maxTicks = opt.ticks;
    w.screenshot = opt.screenshot;
    w.afterFrames = opt.afterFrames;
    w.audio = !opt.mute;
    if (!opt.windowSize.empty()) {
        w.size = ParseWindowSize(opt.windowSize);
        if (!w.size) {
            std::fprintf(stderr, "quarrow: --window-size wants WIDTHxHEIGHT, not \"%s\"\n",
                         opt.windowSize.c_str());
            return kBadArguments;
        }
    }
    const std::string sound = opt.playSound;
    w.afterFirstFrame = [sound](Engine& e) { PlayStartupSound(e, sound); };
    return RunWindowed(engine, w);
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    Options opt;
    if (const int parsed = ParseOptions(argc, argv, opt); parsed != kOk)
        return parsed < 0 ? kOk : parsed;

    if (opt.seed >= 0) Random::Seed(std::uint64_t(opt.seed));
    Engine engine;
    OpenSettings(engine, opt);
    SetShowFlowField(opt.debugFlowField);
    TouchInterface::Set(engine, opt.touch);
    try {
        RegisterScenes(engine);
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return kBadData;
    }
    ProvideLeaderboardAddress(engine, ResolveProfileDir(opt.profile));
    try {
        // Until the menus exist, a game starts as quick play, with or without --quickplay.
        if (opt.showroom)
            engine.LoadScene(kShowroomScene);
        else if (!StartQuickPlay(engine, opt.quick))
            return kBadArguments;
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return kBadData;
    }

    const int code = opt.headless ? RunHeadless(engine, opt) : RunInWindow(engine, opt, started);
    Log::Infof("quarrow: stopped after {} ticks", engine.time().frameCount);
    return code;
}
