#pragma once
// Online play from the command line, through the session menu's own operations, as a player
// would use them (for scripts, tests and a dedicated host):
//
//   ListSessions  opens the session browser, prints the relay's list (one session a line:
//                 name, players/room, "lobby" or "in game", "full"), and is done
//   Host          names the session, hosts it, steps the lobby's arrows to the settings asked
//                 for, adds the bots asked for, and presses Start once startWhen players are
//                 in the lobby
//   Join          opens the browser, filters it by the name and joins the first session of
//                 that name; a refused or failed join says why and ends the run
//
// Lives for the whole run (across scene loads) and watches from a LateUpdate hook. The run ends
// when finished(): the list printed, a join refused, the session lost, or after the game
// (gameFinished) — a client then leaves, a host waits for its players to go first.
#include <chrono>
#include <functional>
#include <string>

namespace quarrow {

class Engine;
class LobbyCallbacks;
class NetSession;
class SessionMenu;

struct ScriptedSessionOptions {
    enum class Mode { ListSessions, Host, Join };
    Mode mode = Mode::ListSessions;
    std::string name;   // the session to host or join
    int startWhen = 1;  // Host: players in the lobby before the launch
    int bots = 0;       // Host: lobby places filled with bots (LobbyBots)
    int map = 0, difficulty = 1;
    bool night = false;
    bool openLobby = false;  // every lobby setting open (a bot's scratch profile has no records)
    double patience = 15.0;  // seconds to wait for the relay, its list, or a session to appear
    double farewell = 10.0;  // seconds a host waits after the game for its players to leave
    double settle = 1.0;     // seconds the full lobby stays as it is before the host launches

    // The three waits from data/session.toml ([CommandLine]); a bad value throws DataError.
    void LoadTimings();
};

class ScriptedSession {
public:
    // The run's exit status when the session ends it.
    enum Exit { kOk = 0, kLocked = 1, kFailed = 7, kHostLeft = 8 };

    ScriptedSession(Engine& engine, ScriptedSessionOptions options,
                    std::function<bool()> gameFinished);
    ~ScriptedSession();
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    bool finished() const { return phase_ == Phase::Done; }
    int exitCode() const { return exitCode_; }
    // Leaves the session (peers are told) and finishes: the program was asked to stop.
    void Quit();

private:
    enum class Phase {
        Start,
        Listing,
        Finding,
        Joining,
        Hosting,
        Gathering,
        Playing,
        Farewell,
        Done
    };
    void Tick();
    void Begin(SessionMenu& menu);
    void List(SessionMenu& menu);
    // The relay could not be reached (the session ended with the menu's reason): the run ends.
    bool RelayLost();
    void Find(SessionMenu& menu);
    void Joining(SessionMenu& menu);
    void Hosting(SessionMenu* menu);
    bool ChooseSettings(LobbyCallbacks& lobby);
    void Gathering(SessionMenu* menu);
    void Playing();
    void Farewell();
    // Ends the run with a line on stderr ("quarrow: ..."), and the session with it.
    void Fail(int code, const std::string& why);
    void Finish(int code);
    bool Waited(double seconds) const;
    void Restart() { since_ = std::chrono::steady_clock::now(); }
    NetSession& Net();

    Engine& engine_;
    ScriptedSessionOptions options_;
    std::function<bool()> gameFinished_;
    int hook_ = 0;
    Phase phase_ = Phase::Start;
    int exitCode_ = kOk;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace quarrow
