/*
 * Puts a real service and a throwaway database under the tests. A ScratchDatabase makes an empty
 * store and hands out its address; a ServiceProcess starts the built binary on such an address and
 * reads from its output where it listens. Both the long-running service and the one-off commands
 * go through the same fork and wait helpers. PumpUntil then steps the engines until the expected
 * answers have come back.
 */
#include "LeaderboardSupport.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/Engine.h"

namespace quarrow::test {

std::string EngineName(const ::testing::TestParamInfo<DbEngine>& info) {
    return info.param == DbEngine::Sqlite ? "Sqlite" : "Postgres";
}

std::string PostgresUrl() {
    const char* url = std::getenv("QUARROW_TEST_POSTGRES");
    return url ? url : "";
}

namespace {

// Meant for statements that return no rows, as only PGRES_COMMAND_OK counts as success. A failed
// connection ends up as a failed result as well. The error text is copied before PQfinish, which
// frees it.
void RunAdmin(const std::string& sql) {
    PGconn* c = PQconnectdb(PostgresUrl().c_str());
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) ADD_FAILURE() << sql << ": " << why;
}

// The counter separates names within one process, the process id separates parallel runs, and the
// random part covers a reused id. A name such as t1234_56789_0 starts with a letter and needs no
// quoting in SQL.
std::string UniqueSchema() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return "t" + std::to_string(getpid()) + "_" + std::to_string(rd() % 100000) + "_" +
           std::to_string(counter++);
}

}  // namespace

ScratchDatabase::ScratchDatabase(DbEngine engine) {
    if (engine == DbEngine::Sqlite) {
        // The schema name stays empty on this path, which tells the destructor that there is
        // nothing to drop.
        address_ = (dir_ / "board.db").string();
        return;
    }
    schema_ = UniqueSchema();
    RunAdmin("CREATE SCHEMA " + schema_);
    const std::string base = PostgresUrl();
    // Sets the search path for every connection made with this address, so unqualified table names
    // land in the scratch schema. The inner equals sign is written as %3D to keep it part of the
    // option's value.
    address_ = base + (base.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + schema_;
}

ScratchDatabase::~ScratchDatabase() {
    // Without CASCADE the server would refuse to drop a schema that still holds tables.
    if (!schema_.empty()) RunAdmin("DROP SCHEMA " + schema_ + " CASCADE");
}

std::unique_ptr<leaderboard::Storage> ScratchDatabase::Open() const {
    return leaderboard::OpenStorage(address_, {4});
}

// ---------------------------------------------------------------- the service process

namespace {
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd, int stderrFd) {
    const pid_t pid = fork();
    // The parent leaves here with the child's id, or with -1 when the fork failed; everything
    // below runs in the child.
    if (pid != 0) return pid;
    dup2(stdoutFd, 1);
    dup2(stderrFd, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(127);
}

int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Past the deadline the child is killed, and the blocking wait then reaps it so that no zombie
    // is left.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

ServiceProcess::ServiceProcess(const std::string& database, std::vector<std::string> extraArgs) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    logFile_ = (dir_ / "service.log").string();
    const int logFd = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Port 0 lets the system pick a free one, so services can run side by side; the actual port is
    // learnt from the first line of output.
    std::vector<std::string> args{QUARROW_LEADERBOARD_BIN, "--database", database, "--listen",
                                  "127.0.0.1:0",           "--threads",  "8"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = Spawn(args, out[1], logFd);
    // The parent must give up its copy of the write end. Otherwise read would not report the end
    // of the output when the child dies early, and the loop would wait out its 20 seconds.
    close(out[1]);
    close(logFd);
    stdoutFd_ = out[0];

    // The first line names the address: "quarrow-leaderboard: listening on http://...".
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{stdoutFd_, POLLIN, 0};
        // Wakes at least every 100 ms so that the deadline is checked even when the child prints
        // nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char c[256];
        const ssize_t n = read(stdoutFd_, c, sizeof c);
        if (n <= 0) break;
        line.append(c, std::size_t(n));
    }
    const auto at = line.find("listening on ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the service did not start: " << line << Log();
        Stop();
        return;
    }
    const auto from = at + std::string("listening on ").size();
    url_ = line.substr(from, line.find(' ', from) - from);
}

ServiceProcess::~ServiceProcess() {
    Stop();
    if (stdoutFd_ >= 0) close(stdoutFd_);
}

int ServiceProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    const int code = WaitExit(pid_, std::chrono::seconds(20));
    // Marks the process as gone, so the destructor's call after an explicit Stop returns -1 and
    // does not signal an id that may belong to another process by then.
    pid_ = -1;
    return code;
}

std::string ServiceProcess::Log() {
    return ReadFile(logFile_);
}

CommandOutput RunLeaderboardCommand(const std::vector<std::string>& args) {
    TempDir dir;
    const std::string file = (dir / "out.txt").string();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{QUARROW_LEADERBOARD_BIN};
    all.insert(all.end(), args.begin(), args.end());
    // Both streams share one descriptor and thus one file position, so neither overwrites the
    // other.
    const pid_t pid = Spawn(all, fd, fd);
    close(fd);
    CommandOutput r;
    r.exitCode = WaitExit(pid, std::chrono::seconds(30));
    r.output = ReadFile(file);
    return r;
}

bool PumpUntil(const std::vector<Engine*>& engines, const std::function<bool()>& done,
               std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the first step and ahead of the deadline, so one that already
    // holds returns true without a tick.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        for (Engine* e : engines) e->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace quarrow::test
