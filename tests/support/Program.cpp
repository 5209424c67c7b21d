/*
 * Forks and runs a program with its output in a temporary file, polls until it ends or the
 * deadline passes, and returns its exit code with the text.
 */
#include "support/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

namespace quarrow::test {

ProgramRun RunProgram(const std::vector<std::string>& args, std::chrono::seconds deadline) {
    TempDir dir;
    const std::string file = (dir / "output.txt").string();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 1);
        // Both descriptors share one file offset, so the two streams land in the order written
        // without overwriting each other.
        dup2(fd, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(fd);
    ProgramRun run;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < end) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Here exitCode keeps its -1, and the output written so far is still returned.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

}  // namespace quarrow::test
