// quarrow: the game.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Random.h"
#include "platform/data/DataFile.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "scenes/Scenes.h"

using namespace quarrow;

namespace {
struct Options {
    bool headless = false;
    long long ticks = -1;
    std::string profile;
    long long seed = -1;
};
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quarrow: a co-operative top-down wave-survival shooter"};
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window, sound or GL");
    app.add_option("--ticks", opt.ticks, "Stop after this many 60 Hz ticks");
    app.add_option("--profile", opt.profile, "Folder for the settings store (else $QUARROW_PROFILE)");
    app.add_option("--seed", opt.seed, "Seed the random generator (repeatable games)");
    CLI11_PARSE(app, argc, argv);

    if (opt.seed >= 0) Random::Seed(std::uint64_t(opt.seed));
    Engine engine;
    const auto profile = ResolveProfileDir(opt.profile);
    if (auto store = SqliteSettingsStore::Open(profile / "settings.db")) engine.SetSettings(std::move(store));

    try {
        RegisterScenes(engine);
    } catch (const DataError& e) {
        std::fprintf(stderr, "quarrow: bad data file: %s\n", e.what());
        return 2;
    }
    engine.LoadScene(kGameScene);

    MainLoop loop;
    loop.maxTicks = opt.ticks;
    if (opt.headless)
        loop.RunHeadless(engine);
    else
        loop.RunRealtime(engine);
    Log::Infof("quarrow: stopped after {} ticks", engine.time().frameCount);
    return 0;
}
