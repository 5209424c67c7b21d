// quarrow: the game. Opens a window (or, with --headless, runs the same game without one).
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "app/Crowd.h"
#include "app/OnlinePlay.h"

#include "bot/BotConfig.h"
#include "bot/BotPlayer.h"
#include "bot/GameOverWatch.h"
#include "bot/GameSummary.h"
#include "bot/ReplayFile.h"
#include "bot/ReplayPlayer.h"
#include "bot/ReplayRecorder.h"

#include "audio/AudioManager.h"
#include "audio/GameSounds.h"
#include "enemies/createArrows.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/QuitRequest.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/data/DataFile.h"
#include "platform/input/InputState.h"
#include "platform/sdl/GameWindow.h"
#include "platform/settings/MemorySettingsStore.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "player/InterfaceSpecs.h"
#include "player/PlayerInput.h"
#include "progression/EmbeddedLeaderboard.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"
#include "scenes/Showroom.h"

using namespace quarrow;

namespace {

// Every command-line option. Add new flags here and in ParseOptions.
struct Options {
    bool headless = false;
    // The accepted range starts at 1, so -1 can only mean that the flag was not given.
    long long ticks = -1;
    std::string profile;
    // A negative seed counts as none, even one typed on the command line: ChooseSeed then draws a
    // fresh one.
    long long seed = -1;
    bool showroom = false;
    std::string screenshot;
    int afterFrames = 0;
    long long afterTicks = 0;
    std::string windowSize;  // "WIDTHxHEIGHT"
    std::string playSound;
    bool mute = false;
    bool quickplay = false;
    bool debugFlowField = false;
    bool touch = false;
    bool bot = false;
    std::string record, replay;
    bool frameStats = false;
    std::string trace;
    int crowd = 0;
    QuickPlayOptions quick;
    OnlineOptions online;
};

// 3 and 4 are the window's (no display, screenshot failed).
enum Exit { kOk = 0, kBadArguments = 1, kBadData = 2, kBadReplay = 5, kReplayDiffers = 6 };

// Gives kOk to go on, -1 when the run is already complete without an error (the help was printed),
// and kBadArguments for a mistake. main turns the -1 into exit code 0.
int ParseOptions(int argc, char** argv, Options& opt) {
    CLI::App app{"Quarrow: a co-operative top-down wave-survival shooter"};
    app.add_flag("--headless", opt.headless, "Run without a window, sound or GL");
    app.add_option("--ticks", opt.ticks, "Stop after this many 60 Hz ticks")
        ->check(CLI::Range(1LL, 2147483647LL));
    app.add_option("--profile", opt.profile,
                   "Folder for the settings store (else $QUARROW_PROFILE)");
    app.add_option("--seed", opt.seed, "Seed the random generator (repeatable games)");
    app.add_flag("--showroom", opt.showroom,
                 "Show every blocky model on a turntable (the art review)");
    app.add_option("--screenshot", opt.screenshot,
                   "Write a PNG of frame --after-frames, then exit");
    app.add_option("--after-frames", opt.afterFrames, "Stop after this many rendered frames")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--after-ticks", opt.afterTicks,
                   "With --screenshot: the first frame drawn after this many ticks")
        ->check(CLI::Range(1LL, 100000000LL));
    app.add_option("--window-size", opt.windowSize,
                   "Open the window at WIDTHxHEIGHT (not remembered)");
    app.add_option("--play-sound", opt.playSound,
                   "Play this named sound once the first frame is shown");
    app.add_flag("--mute", opt.mute, "No sound device");
    app.add_flag("--quickplay", opt.quickplay,
                 "Start a single-player game at once instead of the menu (so do the other "
                 "quick-play flags)");
    app.add_option("--map", opt.quick.map, "Quick play: 0 the random map, 1-12 the fixed maps")
        ->check(CLI::Range(0, 12));
    app.add_option("--difficulty", opt.quick.difficulty,
                   "Quick play: 0 Easy, 1 Normal, 2 Hard, 3 Nightmare")
        ->check(CLI::Range(0, 3));
    // A callback, since the flag sets an enum value and not a bool.
    app.add_flag_callback(
        "--night", [&opt] { opt.quick.time = TimeOfDay::Night; }, "Quick play: by night");
    app.add_flag("--debug-flowfield", opt.debugFlowField,
                 "Show the zombies' flow field as a carpet of arrows");
    app.add_flag("--touch", opt.touch, "Use the phone interface (touch controls)");
    app.add_flag("--bot", opt.bot,
                 "A bot plays the local player (headless: to the game over, then a JSON line)");
    app.add_option("--record", opt.record,
                   "Write the game's seed, settings and input to this replay file");
    auto* replay = app.add_option("--replay", opt.replay,
                                  "Play back this replay file (in the window or headless)");
    // Both would feed the input, and StartPlay sets the replay as the source after the bot, so the
    // bot would be cut off.
    replay->excludes("--bot");
    app.add_flag("--frame-stats", opt.frameStats,
                 "Print the average frame rate and the 1% low at the end (window)");
    app.add_option("--trace", opt.trace, "Write a Chrome trace (JSON) of frames and ticks to FILE");
    app.add_option("--crowd", opt.crowd, "Quick play: N zombies around the player at the start")
        ->check(CLI::Range(0, 1000));
    // Stays after the flags above, because it looks several of them up by name to set its
    // exclusions.
    AddOnlineOptions(app, opt.online);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help or the error itself, and returns 0 for a request such as --help.
        return app.exit(e) == 0 ? -1 : kBadArguments;
    }
    if (!CheckOnlineOptions(opt.online)) return kBadArguments;
    // A screenshot with no moment named is taken of the first frame; 0 in both fields means
    // neither flag was given, as their ranges start at 1.
    if (!opt.screenshot.empty() && opt.afterFrames == 0 && opt.afterTicks == 0) opt.afterFrames = 1;
    // Listing the sessions is a question for scripts: it needs no window.
    if (opt.online.listSessions) opt.headless = true;
    // For development and tests a game starts at once, without the menu, when any flag asks for
    // one: the game's own settings, a driven or recorded game, or no window to show a menu in.
    for (const char* flag : {"--map", "--difficulty", "--night", "--bot", "--record", "--replay",
                             "--headless", "--debug-flowfield", "--crowd"})
        if (app.count(flag) > 0) opt.quickplay = true;
    return kOk;
}

std::optional<glm::ivec2> ParseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there to catch trailing text: "1280x720" reads three items and
    // passes, "1280x720p" reads four and "1280x" two, and both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w <= 0 || h <= 0)
        return std::nullopt;
    return glm::ivec2(w, h);
}

void OpenSettings(Engine& engine, const Options& opt) {
    const auto profile = ResolveProfileDir(opt.profile);
    // When the store cannot be opened, the engine simply keeps the settings it already has and the
    // game goes on.
    if (auto store = SqliteSettingsStore::Open(profile / "settings.db"))
        engine.SetSettings(std::move(store));
}

// The sound named on the command line, through the scene's AudioManager.
void PlayStartupSound(Engine& engine, const std::string& name) {
    if (name.empty()) return;
    // The manager is looked for in the running scene, so this has to come after a scene is loaded.
    // A missing one costs a warning, not the run.
    if (AudioManager* am = engine.FindComponent<AudioManager>())
        am->PlaySound(name);
    else
        Log::Warningf("No AudioManager in this scene to play \"{}\"", name);
}

// What drives the game beyond a person at the devices: a bot or a replay feeding the input, a
// recorder writing it down, and the watch for the game's end. Lives for the whole run.
struct Play {
    // StartPlay gives the input a plain pointer to the bot or the replay, so this object has to
    // outlive the last tick that reads input.
    std::unique_ptr<BotPlayer> bot;
    std::unique_ptr<ReplayPlayer> replay;
    std::unique_ptr<ReplayRecorder> recorder;
    // Null until StartPlay has run. A bot, replay or recorder is set only there, with the watch
    // made right after them, so a true driven() means that the watch can be used.
    std::unique_ptr<GameOverWatch> watch;
    StatBaseline baseline;
    bool printed = false;

    bool driven() const { return bot || replay || recorder; }
    // A headless run ends at the end of a replay, or once a bot's (or recorded) game is over.
    bool Finished(const Engine& engine) const {
        // A replay ends by its tick count, whether or not its game is over; the other runs wait
        // for the watch.
        if (replay) return replay->finished(engine.time().frameCount);
        return watch->done();
    }
    GameSummary Summary(Engine& engine) const {
        return Summarise(engine, baseline, watch->gameOverTick());
    }
    void PrintSummary(Engine& engine) {
        // In a window the hook asks on every tick after the game is over, and FinishPlay asks
        // again at the end; the flag keeps it to one line on stdout.
        if (printed) return;
        printed = true;
        std::printf("%s\n", Summary(engine).Json().c_str());
        // Flushed so that a script reading through a pipe gets the line at once, even while the
        // window stays open.
        std::fflush(stdout);
    }
};

// A bot game or a replay never books statistics into the player's profile (nor reaches the
// leaderboard): it plays in a settings store of its own, seeded with what the game reads.
void UseScratchSettings(Engine& engine, const Replay* replay) {
    // The values set from a replay are the ones RecordingHeader saves. A new setting that affects
    // play has to be added in both places, or playback will differ from the recorded game.
    auto store = std::make_unique<MemorySettingsStore>();
    if (replay) {
        store->SetString("username", replay->username);
        store->SetInt("playerCostume", replay->costume);
        // An empty text means that no controls were stored when recording, so the key is left
        // unset here as well.
        if (!replay->controls.empty()) store->SetString("controls", replay->controls);
        store->SetFloat("cameraZoomSensitivity", replay->cameraZoomSensitivity);
        store->SetInt(kAimWithMouseKey, replay->aimWithMouse ? 1 : 0);
    } else {
        store->SetString("username", "Bot");
    }
    engine.SetSettings(std::move(store));
}

Replay RecordingHeader(Engine& engine, const Options& opt, std::uint64_t seed) {
    // The settings must already be the ones the game is played with, so this is called from
    // StartPlay, after main has chosen the store.
    const SettingsStore& s = engine.settings();
    Replay r;
    r.seed = seed;
    r.map = opt.quick.map;
    r.difficulty = opt.quick.difficulty;
    r.time = opt.quick.time;
    r.bot = opt.bot;
    r.username = s.GetString("username");
    r.controls = s.GetString("controls");
    r.costume = s.GetInt("playerCostume");
    r.cameraZoomSensitivity = s.GetFloat("cameraZoomSensitivity", 0.0f);
    r.aimWithMouse = s.GetInt(kAimWithMouseKey, 0) != 0;
    return r;
}

// Sets up the bot, the replay and the recorder for the game that has just been started.
bool StartPlay(Engine& engine, const Options& opt, std::optional<Replay> replay, std::uint64_t seed,
               Play& play) {
    InputState& input = InstallInput(engine);
    // Loaded even when no bot plays, because the watch below takes its gameOverWait from it.
    BotConfig botConfig;
    try {
        botConfig = BotConfig::Load(DataPath("bot.toml"));
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return false;
    }
    if (opt.bot) {
        play.bot = std::make_unique<BotPlayer>(engine, botConfig);
        input.SetSource(play.bot.get());
    }
    if (replay) {
        // Logged before the move below, which hands the contents of the replay to its player.
        Log::Infof("Replay: {} on map {}, {}, seed {}, {} ticks",
                   replay->bot ? "a bot" : "a player", replay->map,
                   DifficultyName(replay->difficulty), replay->seed, replay->lengthTicks);
        play.replay = std::make_unique<ReplayPlayer>(engine, std::move(*replay));
        input.SetSource(play.replay.get());
    }
    // --record is not excluded with --replay, so a playback can be recorded too; the header then
    // carries the replay's map, difficulty and time, which main copied into opt.quick.
    if (!opt.record.empty())
        play.recorder =
            std::make_unique<ReplayRecorder>(engine, input, RecordingHeader(engine, opt, seed));
    play.watch = std::make_unique<GameOverWatch>(engine, botConfig.gameOverWait);
    // Taken once the scene is up and before the run loop starts, so that the summary can set the
    // end of the game against its beginning.
    play.baseline = StatBaseline::Take(engine);
    return true;
}

// The end of a driven run: the summary line, the recording written, the playback judged.
int FinishPlay(Engine& engine, const Options& opt, Play& play) {
    if (!play.driven()) return kOk;
    // Does nothing if the line is already out; otherwise, as when --ticks stopped the game early,
    // it is printed now.
    play.PrintSummary(engine);
    int code = kOk;
    if (play.recorder) {
        // The summary goes into the recording before it is saved, since a later playback compares
        // its own ending with this text.
        play.recorder->Finish(play.Summary(engine).Json());
        std::string why;
        if (play.recorder->Save(opt.record, &why)) {
            Log::Infof("Replay written to {}", opt.record);
        } else {
            std::fprintf(stderr, "quarrow: %s\n", why.c_str());
            code = kBadArguments;
        }
    }
    if (play.replay) {
        const Replay& r = play.replay->replay();
        // The two JSON lines are compared character for character, so a change in the summary's
        // fields or format makes older replays count as different. A replay without a summary is
        // judged by its divergence alone.
        const bool sameEnd = r.summary.empty() || r.summary == play.Summary(engine).Json();
        if (play.replay->divergedAt() || !sameEnd) {
            std::fprintf(stderr, "quarrow: the replay did not play back as recorded\n");
            // Replaces the code of a failed save, if both happened in one run.
            code = kReplayDiffers;
        } else {
            Log::Info("Replay: played back exactly as recorded");
        }
    }
    return code;
}

int RunHeadless(Engine& engine, const Options& opt, Play& play) {
    // Set up before the startup sound, so the sound has an output to go to although there is no
    // device.
    engine.Provide<AudioOutput>(std::make_unique<RecordingAudioOutput>());
    InstallInput(engine);  // nothing presses keys, but bots and replays can
    PlayStartupSound(engine, opt.playSound);
    MainLoop loop;
    loop.maxTicks = opt.ticks;
    // Returning false ends the loop. Without a bot, replay or recorder there is no such test, and
    // --ticks is the limit that is left.
    if (play.driven()) loop.frame = [&](float) { return !play.Finished(engine); };
    loop.RunHeadless(engine);
    return kOk;
}

int RunInWindow(Engine& engine, const Options& opt, std::chrono::steady_clock::time_point started,
                Play& play) {
    WindowRunOptions w;
    w.started = started;
    // In the window a replay's own length takes the place of --ticks.
    w.maxTicks = play.replay ? play.replay->replay().lengthTicks : opt.ticks;
    w.screenshot = opt.screenshot;
    w.afterFrames = opt.afterFrames;
    w.afterTicks = opt.afterTicks;
    w.audio = !opt.mute;
    w.frameStats = opt.frameStats;
    if (!opt.windowSize.empty()) {
        // An unreadable size gives an empty optional and ends the run here, before a window is
        // opened.
        w.size = ParseWindowSize(opt.windowSize);
        if (!w.size) {
            std::fprintf(stderr, "quarrow: --window-size wants WIDTHxHEIGHT, not \"%s\"\n",
                         opt.windowSize.c_str());
            return kBadArguments;
        }
    }
    const std::string sound = opt.playSound;
    w.afterFirstFrame = [sound](Engine& e) { PlayStartupSound(e, sound); };
    // The game goes on in the window after its end (to be watched); its line is printed then.
    if (play.driven())
        engine.AddHook(Phase::NetSend, [&] {
            if (play.watch->done()) play.PrintSummary(engine);
        });
    return RunWindowed(engine, w);
}

// Online play headless: in real time (the other peers' clocks are real), until the session
// is over.
int RunOnlineHeadless(Engine& engine, const Options& opt, ScriptedSession& session) {
    engine.Provide<AudioOutput>(std::make_unique<RecordingAudioOutput>());
    InstallInput(engine);
    MainLoop loop;
    // This limit applies as well, so --ticks can end the loop before the session reports that it
    // is finished.
    loop.maxTicks = opt.ticks;
    loop.frame = [&](float alpha) {
        // Quit comes first but does not end the loop by itself: ticks go on until the session
        // reports that it is finished, which leaves it time to tell the peers.
        if (StopRequested()) session.Quit();
        if (session.finished()) return false;
        // Sleeps for what is left of the current tick. At 60 Hz with alpha at 0.25 that is 0.75 of
        // 16.7 ms, about 12.5 ms; without it the loop would keep a processor core busy.
        std::this_thread::sleep_for(
            std::chrono::duration<double>((1.0f - alpha) * Time::kFixedStep));
        return true;
    };
    loop.RunRealtime(engine);
    return session.exitCode();
}

// Online play from the command line: the menu scene, the session through the session menu, and
// the game it launches.
int RunOnline(Engine& engine, const Options& opt, std::uint64_t seed,
              std::chrono::steady_clock::time_point started) {
    // Declared before the session, so it is destroyed after it: the session holds gameOver, which
    // refers to this object.
    Play play;
    std::unique_ptr<ScriptedSession> session;
    // The game is over for the run once its line is out (before the session goes with the
    // states the line reads).
    const auto gameOver = [&] {
        // The watch is still null until StartPlay has run, and stays so when sessions are only
        // listed, so it is tested before use.
        if (!play.watch || !play.watch->done()) return false;
        if (play.driven()) play.PrintSummary(engine);
        return true;
    };
    try {
        // In a window the test is null, so the end of a game does not end the session and people
        // can play on.
        session = StartOnlinePlay(engine, opt.online, opt.quick, opt.bot,
                                  opt.headless ? std::function<bool()>(gameOver) : nullptr);
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return kBadData;
    }
    // A listing has no game to drive or watch. No replay is passed, since the parser excludes
    // --replay from the online modes. StartPlay prints its own message when it fails.
    if (!opt.online.listSessions && !StartPlay(engine, opt, std::nullopt, seed, play))
        return kBadData;
    CatchStopSignals();
    if (opt.headless) return RunOnlineHeadless(engine, opt, *session);
    // The hook refers to local variables of this function, so no tick may run once it has
    // returned. It asks the window to close only after the session has finished, not as soon as a
    // signal arrives.
    engine.AddHook(Phase::NetSend, [&] {
        if (StopRequested()) session->Quit();
        if (session->finished()) QuitRequest::Of(engine).requested = true;
    });
    const int code = RunInWindow(engine, opt, started, play);
    // A failure of the window, such as having no display, is reported ahead of the session's own
    // result.
    return code != kOk ? code : session->exitCode();
}

// The seed: given, from the replay, or fresh (and logged, so any game can be played again).
std::uint64_t ChooseSeed(const Options& opt, const std::optional<Replay>& replay) {
    // The replay's seed wins over --seed, because its recorded input fits only the game which that
    // seed produces.
    if (replay) return replay->seed;
    if (opt.seed >= 0) return std::uint64_t(opt.seed);
    std::random_device device;
    // Joins two 32-bit draws into one 64-bit seed, the first in the upper half and the second in
    // the lower.
    return (std::uint64_t(device()) << 32) ^ device();
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so that the time given to the window run includes parsing and
    // loading.
    const auto started = std::chrono::steady_clock::now();
    Options opt;
    if (const int parsed = ParseOptions(argc, argv, opt); parsed != kOk)
        return parsed < 0 ? kOk : parsed;
    // Tested before the game starts, so that a long game is not played to its end only to find
    // that its file cannot be written.
    if (std::string why; !opt.record.empty() && !CanSaveReplay(opt.record, &why)) {
        std::fprintf(stderr, "quarrow: %s\n", why.c_str());
        return kBadArguments;
    }

    std::optional<Replay> replay;
    if (!opt.replay.empty()) {
        std::string why;
        replay = LoadReplay(opt.replay, &why);
        if (!replay) {
            std::fprintf(stderr, "quarrow: %s\n", why.c_str());
            return kBadReplay;
        }
        // Replaces any quick-play flags, so the scene is set up with the replay's map, difficulty
        // and time.
        opt.quick = {replay->map, replay->difficulty, replay->time};
    }
    if (std::string why; !opt.trace.empty() && !trace::Start(opt.trace, &why)) {
        std::fprintf(stderr, "quarrow: %s\n", why.c_str());
        return kBadArguments;
    }
    const std::uint64_t seed = ChooseSeed(opt, replay);
    // Done before the engine and scenes exist, so that random draws made while setting up repeat
    // with the seed too.
    Random::Seed(seed);
    Log::Infof("Seed {}", seed);
    Engine engine;
    // The store is chosen before scenes are registered or a game is started, so what they read
    // comes from the right one. The replay is only lent here; StartPlay takes it over later.
    if (opt.bot || replay)
        UseScratchSettings(engine, replay ? &*replay : nullptr);
    else
        OpenSettings(engine, opt);
    SetShowFlowField(opt.debugFlowField);
    TouchInterface::Set(engine, opt.touch);
    try {
        RegisterScenes(engine);
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return kBadData;
    }
    // Left out for a bot or a replay, which are given no leaderboard address at all.
    if (!opt.bot && !replay) ProvideLeaderboardAddress(engine, ResolveProfileDir(opt.profile));
    // The online path makes its own Play and returns here, so the code below, FinishPlay included,
    // is for local runs.
    if (opt.online.requested()) {
        const int code = RunOnline(engine, opt, seed, started);
        Log::Infof("quarrow: stopped after {} ticks", engine.time().frameCount);
        return code;
    }
    Play play;
    // --showroom wins over the flags that imply quick play, so --headless --showroom loads the
    // showroom and starts no game.
    const bool quickplay = opt.quickplay && !opt.showroom;
    try {
        if (opt.showroom)
            engine.LoadScene(kShowroomScene);
        else if (!quickplay)
            engine.LoadScene(kMenuScene);
        else if (!StartQuickPlay(engine, opt.quick))
            return kBadArguments;
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return kBadData;
    }
    // Comes after the scene is loaded, because it starts from the running game. The replay is
    // moved away here; from now on it is reached through play.replay.
    if (quickplay && !StartPlay(engine, opt, std::move(replay), seed, play)) return kBadData;
    if (quickplay) AddCrowd(engine, opt.crowd);

    int code =
        opt.headless ? RunHeadless(engine, opt, play) : RunInWindow(engine, opt, started, play);
    // The recording is saved and the playback judged only after a run that ended well; otherwise
    // the run's own error code is kept.
    if (code == kOk) code = FinishPlay(engine, opt, play);
    Log::Infof("quarrow: stopped after {} ticks", engine.time().frameCount);
    return code;
}
