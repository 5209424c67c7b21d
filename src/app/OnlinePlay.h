#pragma once
// quarrow's online flags (--relay, --list-sessions, --host, --start-when, --bots, --join, and a
// bot's --name and --costume): their parsing and checks, and the command-line session they start
// in the menu scene.
#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>

#include "session/ScriptedSession.h"

namespace quarrow {

class Engine;
struct QuickPlayOptions;

struct OnlineOptions {
    std::string relay;  // ADDR:PORT for this run ("" keeps the "relayAddress" setting)
    bool listSessions = false;
    std::string host, join;
    int startWhen = 1;
    int bots = 0;      // --host: lobby places filled with bots
    std::string name;  // --bot: the bot's player name ("" for one of its own)
    int costume = -1;  // --bot: the bot's costume (-1: the first)

    bool requested() const { return listSessions || !host.empty() || !join.empty(); }
};

// Adds the flags to the command line; options conflicting with them are excluded.
void AddOnlineOptions(CLI::App& app, OnlineOptions& online);
// After parsing: false with a message on stderr when the values do not make sense together.
bool CheckOnlineOptions(const OnlineOptions& online);

// Loads the menu scene and starts the command-line session there. bot: the player is a bot in
// a scratch profile (its name made unique, every lobby setting open). gameFinished: when the
// game counts as over for a headless run (null: never, as in a window).
std::unique_ptr<ScriptedSession> StartOnlinePlay(Engine& engine, const OnlineOptions& online,
                                                 const QuickPlayOptions& settings, bool bot,
                                                 std::function<bool()> gameFinished);

// SIGINT and SIGTERM ask an online run to leave its session and stop (peers are told at once,
// rather than waiting for a timeout).
void CatchStopSignals();
bool StopRequested();

}  // namespace quarrow
