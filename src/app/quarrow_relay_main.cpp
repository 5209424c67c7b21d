// quarrow-relay: the relay service for online play. Hosts publish their sessions here, players
// find them in its list and join; it forwards packets between them. Runs until SIGINT/SIGTERM.
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "net/NetConfig.h"
#include "platform/core/Log.h"
#include "relay/Relay.h"

using namespace quarrow;

namespace {

// The handler does nothing but set this flag, since logging and closing connections are not
// allowed inside a signal handler. The callback given to Serve polls it, so the shutdown runs as
// ordinary code in main.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

struct Options {
    // The port comes from a default-constructed NetConfig, so a relay started without --listen
    // takes the port that NetConfig carries by default.
    std::string listen = "*:" + std::to_string(NetConfig().relayPort);
    RelayLimits limits;
    int statsEverySeconds = 0;
};

// Returns 0 to go on, -1 for an early exit that is a success (--help), and 1 for a command line
// that was refused.
int ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"quarrow-relay: the session list and packet relay for Quarrow's online play"};
    RelayLimits& l = o.limits;
    // Set before the options are bound, because capture_default_str copies the value of that
    // moment into the help text; --close-linger-ms can still replace it during the parse.
    l.closeLingerMs = 2000;  // players behind lossy links still hear that the relay is going
    // The options are bound by reference, so parse writes straight into o, and o has to outlive
    // app. A value outside its Range makes parse throw.
    app.add_option("--listen", o.listen,
                   "ADDR:PORT to listen on (\"*:PORT\" every interface; port 0: any free one)")
        ->capture_default_str();
    app.add_option("--max-connections", l.maxConnections, "Connections in all")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--max-connections-per-address", l.maxConnectionsPerAddress,
                   "Connections from one IP address")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--max-sessions", l.maxSessions, "Open sessions in all")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--max-sessions-per-address", l.maxSessionsPerAddress,
                   "Sessions published from one IP address")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--max-players", l.maxPlayersPerSession,
                   "Largest roster a session may publish (host included)")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--max-spectators", l.maxSpectatorsPerSession,
                   "Players who may join a running game, per session")
        ->check(CLI::Range(0, 64))
        ->capture_default_str();
    app.add_option("--max-packet-bytes", l.maxPacketBytes, "Largest packet accepted")
        ->check(CLI::Range(1024, 1 << 20))
        ->capture_default_str();
    app.add_option("--max-packets-per-second", l.maxPacketsPerSecond, "Per connection")
        ->check(CLI::Range(10, 1000000))
        ->capture_default_str();
    // 1 << 30 is 1,073,741,824, which still fits a 32-bit signed int; one more shift would not.
    app.add_option("--max-bytes-per-second", l.maxBytesPerSecond, "Per connection")
        ->check(CLI::Range(10000, 1 << 30))
        ->capture_default_str();
    app.add_option("--handshake-timeout-ms", l.handshakeTimeoutMs,
                   "Time a new connection has to answer the challenge")
        ->check(CLI::Range(100, 60000))
        ->capture_default_str();
    app.add_option("--peer-timeout-ms", l.peerTimeoutMs, "A silent connection is dropped after")
        ->check(CLI::Range(1000, 120000))
        ->capture_default_str();
    app.add_option("--close-linger-ms", l.closeLingerMs,
                   "Shutting down: time given to the connections to hear it")
        ->check(CLI::Range(0, 10000))
        ->capture_default_str();
    app.add_option("--batch-us", l.batchMicroseconds,
                   "Handle traffic in batches at most this often (microseconds; 0: at once)")
        ->check(CLI::Range(0, 20000))
        ->capture_default_str();
    app.add_option("--stats-every", o.statsEverySeconds,
                   "Log the counters every this many seconds (0: never)")
        ->check(CLI::Range(0, 86400));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error message and returns 0 for help. Its other codes are
        // folded into 1.
        return app.exit(e) == 0 ? -1 : 1;
    }
    return 0;
}

void LogStats(const RelayStats& s) {
    Log::Infof(
        "Relay: {} connections, {} sessions ({} opened, {} closed), {} packets forwarded, "
        "{} malformed, {} connections refused, {} rate-limited",
        s.connections, s.sessions, s.sessionsOpened, s.sessionsClosed, s.packetsForwarded,
        s.malformedPackets, s.refusedConnections, s.rateLimited);
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    // The -1 of --help becomes exit status 0 here.
    if (const int rc = ParseOptions(argc, argv, opt); rc != 0) return rc < 0 ? 0 : rc;
    // Installed before Listen, so a signal during startup is kept in gStop until the callback
    // first looks.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Relay relay(opt.limits);
    // Status 3 tells a failed listen apart from a bad command line, which ends with 1.
    if (!relay.Listen(opt.listen)) return 3;
    using Clock = std::chrono::steady_clock;
    const auto every = std::chrono::seconds(opt.statsEverySeconds);
    // With an interval of 0 this is already due, which is why the callback also tests
    // statsEverySeconds.
    auto nextStats = Clock::now() + every;
    relay.Serve([&] {
        if (opt.statsEverySeconds > 0 && Clock::now() >= nextStats) {
            LogStats(relay.stats());
            // Steps from the planned time, not from now, so late checks do not add up: with 60
            // seconds, a report made at 61 is still followed by one due at 120.
            nextStats += every;
        }
        return gStop != 0;
    });
    relay.Close();
    // Read after Close, so the last line shows the counters as closing left them.
    LogStats(relay.stats());
    return 0;
}
