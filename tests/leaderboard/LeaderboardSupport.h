#pragma once
// Helpers for tests of the leaderboard service and its client: a scratch database on either
// engine, the real service binary as a child process, and a loop that steps engines until the
// requests they wait for have come back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "leaderboard/Storage.h"
#include "support/TempDir.h"

namespace quarrow {
class Engine;
}

namespace quarrow::test {

enum class DbEngine { Sqlite, Postgres };
std::string EngineName(const ::testing::TestParamInfo<DbEngine>& info);

// The private server that scripts/with-postgres started, or empty.
std::string PostgresUrl();

// An empty database that is gone after the test: a file in a temporary folder, or a schema of its
// own on the test server (skip the test when there is none: see RequireEngine).
class ScratchDatabase {
public:
    explicit ScratchDatabase(DbEngine engine);
    ~ScratchDatabase();
    // What --database takes.
    const std::string& address() const { return address_; }
    std::unique_ptr<leaderboard::Storage> Open() const;

private:
    TempDir dir_;
    std::string schema_;
    std::string address_;
};

// Skips the calling test when the engine is not available here.
#define REQUIRE_ENGINE(engine)                                                  \
    do {                                                                        \
        if ((engine) == ::quarrow::test::DbEngine::Postgres &&                  \
            ::quarrow::test::PostgresUrl().empty())                             \
            GTEST_SKIP() << "no PostgreSQL: run through scripts/with-postgres"; \
    } while (0)

// The built quarrow-leaderboard, run as a child process.
class ServiceProcess {
public:
    // Serves the database on a free loopback port; fails the test when it does not come up.
    explicit ServiceProcess(const std::string& database, std::vector<std::string> extraArgs = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    const std::string& url() const { return url_; }
    bool running() const { return pid_ > 0; }
    // SIGTERM, then the exit status (-1 when it had to be killed).
    int Stop();
    // Everything it has written to stderr (its request log) so far.
    std::string Log();

private:
    int pid_ = -1;
    int stdoutFd_ = -1;
    std::string logFile_;
    std::string url_;
    TempDir dir_;
};

struct CommandOutput {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};
// Runs quarrow-leaderboard with these arguments to its end.
CommandOutput RunLeaderboardCommand(const std::vector<std::string>& args);

// Steps every engine (one tick each, sleeping a little between rounds) until done() holds or the
// timeout passes; returns done().
bool PumpUntil(const std::vector<Engine*>& engines, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace quarrow::test
