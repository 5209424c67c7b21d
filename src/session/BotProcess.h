#pragma once
// One child process of this program: started from an argument list (no shell between), tied to
// this process (it is sent SIGTERM when this one dies, however it dies), stopped on request and
// reaped. A bot that fills a lobby place is one.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace quarrow {

class BotProcess {
public:
    // Runs program with args (args[0] is the name it sees). Its standard output goes nowhere, its
    // log to logFile ("" for nowhere). Null, with the reason, when it could not be started.
    static std::unique_ptr<BotProcess> Start(const std::string& program,
                                             const std::vector<std::string>& args,
                                             const std::string& logFile, std::string* why);
    // Stops it if it still runs (SIGTERM, then SIGKILL after a moment) and reaps it.
    ~BotProcess();
    BotProcess(const BotProcess&) = delete;
    BotProcess& operator=(const BotProcess&) = delete;

    pid_t pid() const { return pid_; }
    // True once it has ended (reaped); never blocks.
    bool Ended();
    // Its exit status once ended (a signal: 128 + its number), -1 before.
    int status() const { return status_; }
    // Asks it to stop (SIGTERM); it goes on until it has left its session.
    void Stop();
    void Kill();

private:
    explicit BotProcess(pid_t pid) : pid_(pid) {}

    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace quarrow
