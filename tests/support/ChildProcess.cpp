/*
 * Spawns a program with its two output streams sent to files and then follows it by polling. The
 * constructor merges the environment, builds the argument arrays and spawns. After that running()
 * does the bookkeeping: it reaps the ended child and stores its status, and the waiting,
 * signalling and destroying methods go through it, so status() changes only after one of those
 * calls. Output is read afresh from the files at each request, also while the program is still
 * writing.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace quarrow::test {
namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream f(file);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

Program::Program(const std::filesystem::path& dir, std::string name, const std::string& path,
                 const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env)
    : name_(std::move(name)), out_(dir / (name_ + ".out")), err_(dir / (name_ + ".err")) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string kv(*e);
        const std::size_t eq = kv.find('=');
        // Splits at the first '=', so a value may hold more of them: A=b=c gives A and b=c.
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : vars) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers lead into envText's own strings, so envText must not grow or change before
    // the spawn.
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{path};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // After a failed spawn running() is false from the start, and nothing is ever signalled or
    // waited for.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
    if (running()) {
        kill(pid_, SIGKILL);
        // Reaps the killed child, which would otherwise stay a zombie.
        waitpid(pid_, nullptr, 0);
    }
}

bool Program::running() {
    // A stored status means the pid is already reaped and may belong to another process, so it
    // must not be used again.
    if (pid_ <= 0 || status_ >= 0) return false;
    int s = 0;
    if (waitpid(pid_, &s, WNOHANG) != pid_) return true;
    // An exit(3) gives 3, a SIGKILL (9) gives 137.
    status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    return false;
}

bool Program::Wait(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void Program::Signal(int signal) {
    if (running()) kill(pid_, signal);
}

std::string Program::out() const {
    return Read(out_);
}

std::string Program::err() const {
    return Read(err_);
}

bool Program::WaitForErr(const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (err().find(text) != std::string::npos) return true;
        // Reads once more, since the text may have been written between the read above and the
        // program's end.
        if (!running() || std::chrono::steady_clock::now() > end)
            return err().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

}  // namespace quarrow::test
