// quarrow-leaderboard: the leaderboard service, and the operator's ban and unban commands.
//
//   quarrow-leaderboard --database board.db --listen 0.0.0.0:8080 [--cert C --key K]
//   quarrow-leaderboard --database postgresql://user@host/db ban 42
#include <signal.h>
#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <thread>

#include "leaderboard/LeaderboardServer.h"
#include "leaderboard/OperatorCommands.h"
#include "platform/core/Log.h"

using namespace quarrow;
using namespace quarrow::leaderboard;

namespace {

// Filled by the command-line parser, with the initial values as defaults. The window and the
// deadline are plain integers here because Serve converts them to durations before it creates the
// server.
struct Options {
    std::string database = "leaderboard.db";
    std::string listen = "127.0.0.1:8080";
    ServerOptions server;
    int connections = 16;
    int registrationWindowSeconds = 3600;
    int requestDeadlineMs = 5000;
    bool quiet = false;
    int banId = 0;
    int unbanId = 0;
};

// The connection string may hold a password: name only the engine.
std::string Describe(const std::string& database) {
    return IsPostgresUrl(database) ? "postgresql" : "sqlite " + database;
}

// Every waiting connection is a descriptor: take all the system allows this process.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without special rights: with 1024 and
    // 4096 it goes to 4096. When either call fails the old limit stays and the service starts
    // anyway.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Returns the exit status: 2 when the listen address cannot be parsed, 0 after the server has
// stopped. The storage is only borrowed and must outlive the call.
int Serve(Storage& storage, Options& opt) {
    if (!ParseListenAddress(opt.listen, opt.server.host, opt.server.port)) {
        std::fprintf(stderr, "quarrow-leaderboard: --listen wants ADDRESS:PORT, not '%s'\n",
                     opt.listen.c_str());
        return 2;
    }
    opt.server.logRequests = !opt.quiet;
    RaiseDescriptorLimit();
    opt.server.registrationWindow = std::chrono::seconds(opt.registrationWindowSeconds);
    opt.server.requestDeadline = std::chrono::milliseconds(opt.requestDeadlineMs);
    // Signals are taken by one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the server and the waiter exist, because new threads inherit the mask of
    // the thread that starts them. With both signals blocked in each thread, they stay pending
    // until sigwait takes them instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    LeaderboardServer server(storage, opt.server);
    server.Bind();
    std::printf("quarrow-leaderboard: listening on %s (%s)\n", server.baseUrl().c_str(),
                Describe(opt.database).c_str());
    // Output to a pipe or file is buffered, so without the flush a program waiting for this line
    // might not see it while the server runs.
    std::fflush(stdout);
    // Stop is called from an ordinary thread, not from a signal handler, so it is free to take
    // locks or allocate memory.
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.Stop();
    });
    server.Run();
    // If the waiter has already taken a signal, this one stays pending, as it is blocked here, and
    // does not end the process.
    kill(getpid(), SIGTERM);  // wakes the waiter if the server stopped on its own
    // The waiter uses server and stopSignals by reference, so it has to end before they go out of
    // scope. Destroying a thread that was not joined would also terminate the process.
    waiter.join();
    std::printf("quarrow-leaderboard: stopped\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quarrow-leaderboard: the Quarrow leaderboard service"};
    Options opt;
    // capture_default_str copies the variable's present value into the help text, so the defaults
    // have to be in opt before the options are added.
    app.add_option("--database", opt.database,
                   "SQLite file, or a postgresql://... connection string")
        ->capture_default_str();
    app.add_option("--listen", opt.listen, "Address and port to serve on (port 0: any free port)")
        ->capture_default_str();
    app.add_option("--cert", opt.server.certFile, "TLS certificate (PEM); serves HTTPS with --key");
    app.add_option("--key", opt.server.keyFile, "TLS private key (PEM)");
    app.add_option("--threads", opt.server.threads,
                   "Request threads (they take only requests that have fully arrived)")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--connections-per-address", opt.server.connectionsPerAddress,
                   "Connections one address may have open at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--request-deadline-ms", opt.requestDeadlineMs,
                   "Time a connection has to send its whole request")
        ->capture_default_str()
        ->check(CLI::Range(50, 600000));
    app.add_option("--max-waiting", opt.server.maxWaitingConnections,
                   "Connections held at most while their requests arrive")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--registrations-per-address", opt.server.registrationsPerAddress,
                   "New identities one address may register per --registration-window")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    // The upper bound is 604800 seconds, one week.
    app.add_option("--registration-window", opt.registrationWindowSeconds,
                   "Seconds over which registrations are counted")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400 * 7));
    app.add_option("--db-connections", opt.connections, "Database connections at most")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_flag("--quiet", opt.quiet, "No log line per request");
    auto* ban = app.add_subcommand("ban", "Ban an identity: its next ban check answers 1");
    // A missing, zero or negative ID is refused during parsing, so the initial 0 in Options never
    // reaches SetBan.
    ban->add_option("ID", opt.banId, "The identity")->required()->check(CLI::PositiveNumber);
    auto* unban = app.add_subcommand("unban", "Lift a ban");
    unban->add_option("ID", opt.unbanId, "The identity")->required()->check(CLI::PositiveNumber);
    // No subcommand means serving; ban and unban cannot be given together.
    app.require_subcommand(0, 1);
    app.fallthrough();
    // Returns from main on a parse error and also for --help, so in those cases no database is
    // opened or created.
    CLI11_PARSE(app, argc, argv);

    try {
        // Opened for the commands as well as for serving, so ban and unban also create a missing
        // schema.
        auto storage = OpenStorage(opt.database, {opt.connections});
        if (*ban || *unban) {
            const CommandResult r =
                *ban ? SetBan(*storage, opt.banId, true) : SetBan(*storage, opt.unbanId, false);
            // Failures go to stderr and successes to stdout, so a script can separate them as well
            // as test the exit status.
            std::fprintf(r.exitCode == 0 ? stdout : stderr, "quarrow-leaderboard: %s\n",
                         r.message.c_str());
            return r.exitCode;
        }
        return Serve(*storage, opt);
    } catch (const std::exception& e) {
        // Exceptions from opening the storage or running a command end here with status 1, apart
        // from the 2 used for a bad listen address.
        std::fprintf(stderr, "quarrow-leaderboard: %s\n", e.what());
        return 1;
    }
}
