/*
 * Turns the online command-line flags into a session played from the menu scene. The flags are
 * first declared on the parser, then checked together after parsing, and only then written into
 * the engine's settings and the options of a ScriptedSession. The caller's test for the end of the
 * game is wrapped on the way, so that the scores are logged once when it first holds. Stop signals
 * go another way: the handler sets a flag, which the run loops poll.
 */
#include "app/OnlinePlay.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>

#include <fmt/format.h>

#include "enemies/RoundTally.h"
#include "match/InGameManager.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "player/CostumeNames.h"
#include "progression/PlayerNameRule.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"
#include "session/SessionLink.h"

namespace quarrow {
namespace {

// volatile sig_atomic_t is the plain type a signal handler may write while the main program reads
// it.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) {
    // Leaving a session means network and logging work, which a handler must not do, so it just
    // leaves a mark. Nothing sets it back to 0.
    stopSignal = 1;
}

// At the end of a game every peer logs the scores of the players it still has, by name, and the
// enemies of each round it saw, so that what the peers saw can be compared.
void LogScores(Engine& engine) {
    // Logged before the manager is looked up, so the round counts come out even when the scene has
    // no InGameManager.
    Log::Infof("Enemies per round: {}", RoundTally::Of(engine).Text());
    InGameManager* manager = engine.FindComponent<InGameManager>();
    if (!manager) return;
    // The map sorts by name, so peers that saw the same scores write the same line whatever order
    // their players are in. Two players of one name would share an entry, the later score
    // replacing the earlier.
    std::map<std::string, int> scores;
    for (const ObjectRef& ref : manager->players)
        if (PlayerState* s = InGameManager::StateOf(ref.get()))
            scores[std::string(s->username())] = s->Score();
    std::string line;
    for (const auto& [name, score] : scores)
        line += fmt::format("{}{}={}", line.empty() ? "" : ", ", name, score);
    Log::Infof("Scores: {}", line);
}

}  // namespace

// Call this after the program's own flags are added: --bot, --replay and the rest are looked up by
// name here, and one that is not there yet gets no rule.
void AddOnlineOptions(CLI::App& app, OnlineOptions& online) {
    app.add_option("--relay", online.relay,
                   "The relay for this run, ADDR:PORT (over the \"relayAddress\" setting)");
    auto* list = app.add_flag("--list-sessions", online.listSessions,
                              "Print the relay's sessions, one a line, and exit");
    auto* host = app.add_option("--host", online.host,
                                "Host a session called NAME (lobby settings from --map, "
                                "--difficulty, --night)");
    auto* join = app.add_option("--join", online.join, "Join the first listed session called NAME");
    app.add_option("--start-when", online.startWhen,
                   "With --host: launch once this many players are in the lobby (default 1)")
        ->check(CLI::Range(1, 4))
        ->needs(host);
    app.add_option("--bots", online.bots,
                   "With --host: fill this many lobby places with bots (0-3), as the host's "
                   "\"Add bot\" does, and wait for them")
        ->check(CLI::Range(0, 3))
        ->needs(host);
    CLI::Option* bot = app.get_option_no_throw("--bot");
    auto* name = app.add_option("--name", online.name,
                                "With --bot online: the bot's player name (else \"Bot\" and its "
                                "process number)");
    // The range is checked on a value that was given, so the default of -1 stays free to mean no
    // choice.
    auto* costume =
        app.add_option("--costume", online.costume,
                       "With --bot online: the bot's costume, 0-" +
                           std::to_string(CostumeNames().size() - 1) + " in catalogue order")
            ->check(CLI::Range(0, int(CostumeNames().size()) - 1));
    if (bot) {
        name->needs(bot);
        costume->needs(bot);
    }
    // An exclusion holds in both directions, so these two lines make the three modes rule each
    // other out in pairs.
    list->excludes(host)->excludes(join);
    host->excludes(join);
    for (const char* other : {"--replay", "--record", "--showroom", "--quickplay"})
        if (CLI::Option* o = app.get_option_no_throw(other)) {
            o->excludes(list);
            o->excludes(host);
            o->excludes(join);
        }
}

bool CheckOnlineOptions(const OnlineOptions& online) {
    std::string why;
    if (!online.relay.empty() && !CheckRelayAddress(online.relay, &why)) {
        std::fprintf(stderr, "quarrow: --relay %s: %s\n", online.relay.c_str(), why.c_str());
        return false;
    }
    // An empty name has no characters to fail and passes. A letter outside ASCII fails, since its
    // UTF-8 bytes are above 0x7e.
    for (const std::string* name : {&online.host, &online.join})
        for (unsigned char c : *name)
            if (c < 0x20 || c > 0x7e) {
                std::fprintf(stderr, "quarrow: a session name is printable ASCII\n");
                return false;
            }
    if ((!online.name.empty() || online.costume >= 0) && online.host.empty() &&
        online.join.empty()) {
        std::fprintf(stderr, "quarrow: --name and --costume are for a bot that hosts or joins\n");
        return false;
    }
    // The name a bot plays under is a player name like any other.
    if (!online.name.empty()) {
        std::optional<std::string> problem;
        // Blanks are reported first, and the general name rule is asked only when there are none,
        // so one message is printed.
        if (TrimPlayerName(online.name) != online.name) problem = "no blanks around the name";
        if (!problem) problem = PlayerNameProblem(online.name);
        if (problem) {
            std::fprintf(stderr, "quarrow: --name: %s\n", problem->c_str());
            return false;
        }
    }
    return true;
}

std::unique_ptr<ScriptedSession> StartOnlinePlay(Engine& engine, const OnlineOptions& online,
                                                 const QuickPlayOptions& settings, bool bot,
                                                 std::function<bool()> gameFinished) {
    if (!online.relay.empty()) OverrideRelayAddress(engine, online.relay);
    // Names are unique in a session: every bot process on a machine gets its own, unless it was
    // given one (the host names the bots it adds).
    if (bot)
        engine.settings().SetString(
            "username", !online.name.empty() ? online.name : "Bot " + std::to_string(::getpid()));
    // Like the name above, this is stored before the scene is loaded and the session made, so both
    // start with it in place.
    if (bot && online.costume >= 0) engine.settings().SetInt("playerCostume", online.costume);
    ScriptedSessionOptions o;
    o.LoadTimings();
    // At most one of these three holds, because the parser excludes the flags from each other;
    // their order does not matter.
    if (online.listSessions) o.mode = ScriptedSessionOptions::Mode::ListSessions;
    if (!online.host.empty()) o.mode = ScriptedSessionOptions::Mode::Host;
    if (!online.join.empty()) o.mode = ScriptedSessionOptions::Mode::Join;
    o.name = !online.host.empty() ? online.host : online.join;
    // A host's bots are players it waits for too.
    o.startWhen = std::max(online.startWhen, 1 + online.bots);
    // With --bots 2 and no --start-when, the wait above is for max(1, 1 + 2) = 3 players;
    // --start-when 4 would keep it at 4.
    o.bots = online.bots;
    o.map = settings.map;
    o.difficulty = ToInt(settings.difficulty);
    o.night = settings.time == TimeOfDay::Night;
    o.openLobby = bot;
    engine.LoadScene(kMenuScene);
    if (gameFinished)
        gameFinished = [&engine, finished = std::move(gameFinished), logged = false]() mutable {
            // The test is polled again and again, so logged keeps the scores to the first time it
            // holds. They are written before true is returned, while the session still has its
            // players. A null test is left null and logs nothing.
            const bool done = finished();
            if (done && !logged) LogScores(engine);
            logged = logged || done;
            return done;
        };
    return std::make_unique<ScriptedSession>(engine, o, std::move(gameFinished));
}

void CatchStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested() {
    return stopSignal != 0;
}

}  // namespace quarrow
