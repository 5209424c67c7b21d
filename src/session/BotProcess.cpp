/*
 * Forks and execs a program, then follows the child through its pid and one status field. A
 * negative status_ means the child has not been reaped here; Ended fills it in, and Stop and Kill
 * send a signal only while it is negative, because the system may reuse a reaped pid.
 */
#include "session/BotProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace quarrow {
namespace {

// Exit code 3 gives 3; death by SIGTERM (15) gives 143.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(pid_t parent, const char* program, char* const* argv, int out,
                            int log) {
    // Dies with this program, even if it is killed; it may already have gone.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    // A signal mask survives exec, so a SIGTERM blocked in the parent would stay blocked in the
    // bot.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(out, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(log >= 0 ? log : out, STDERR_FILENO);
    // The parent's sockets and window connection are not the bot's.
    close_range(3, ~0U, 0);
    execv(program, argv);
    // Reached only when execv fails. The parent then sees an ended child with status 127, not a
    // null from Start.
    _exit(127);
}

}  // namespace

std::unique_ptr<BotProcess> BotProcess::Start(const std::string& program,
                                              const std::vector<std::string>& args,
                                              const std::string& logFile, std::string* why) {
    // argv points into these strings, so they must stay put until the fork. Both are built before
    // it because the child may not allocate.
    std::vector<std::string> text = args;
    std::vector<char*> argv;
    for (std::string& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int out = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int log = logFile.empty()
                        ? -1
                        : open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || (!logFile.empty() && log < 0)) {
        if (why) *why = std::string("cannot open its output: ") + std::strerror(errno);
        if (out >= 0) close(out);
        return nullptr;
    }
    // Taken before the fork: a parent that dies before the child's prctl shows up as a different
    // getppid.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) ExecChild(parent, program.c_str(), argv.data(), out, log);
    // Saved at once, since close may overwrite errno.
    const int error = errno;
    close(out);
    if (log >= 0) close(log);
    if (pid < 0) {
        if (why) *why = std::string("cannot start a process: ") + std::strerror(error);
        return nullptr;
    }
    return std::unique_ptr<BotProcess>(new BotProcess(pid));
}

// Can block: about two seconds of polling for a polite exit, then a kill and a wait without a
// limit.
BotProcess::~BotProcess() {
    if (Ended()) return;
    Stop();
    using namespace std::chrono;
    const auto end = steady_clock::now() + seconds(2);
    while (!Ended() && steady_clock::now() < end) std::this_thread::sleep_for(milliseconds(10));
    if (Ended()) return;
    Kill();
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = StatusOf(raw);
}

bool BotProcess::Ended() {
    if (status_ >= 0) return true;
    int raw = 0;
    // WNOHANG makes this return 0 while the child runs, which leaves status_ at -1.
    const pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
        status_ = StatusOf(raw);
    } else if (r < 0 && errno == ECHILD) {
        status_ = 0;  // reaped elsewhere: gone all the same
    }
    return status_ >= 0;
}

void BotProcess::Stop() {
    if (status_ < 0) kill(pid_, SIGTERM);
}

void BotProcess::Kill() {
    if (status_ < 0) kill(pid_, SIGKILL);
}

}  // namespace quarrow
