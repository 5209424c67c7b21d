#pragma once
// A real program of this build in its own process, for tests of several programs: its output goes
// to files in a folder, it can be waited for with a limit, signalled, or killed.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarrow::test {

class Program {
public:
    // Starts path with args; stdout and stderr go to dir/name.out and dir/name.err. env: extra
    // variables over this process's own.
    Program(const std::filesystem::path& dir, std::string name, const std::string& path,
            const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env = {});
    ~Program();  // kills it if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }
    bool running();
    // Its exit status once it has ended (a signal: 128 + its number); -1 while it runs.
    int status() const { return status_; }
    // Waits for the end; false when it still runs after the limit.
    bool Wait(std::chrono::seconds limit);
    void Signal(int signal);

    std::string out() const;
    std::string err() const;
    // Waits until text appears in its stderr (false after the limit, or once it has ended
    // without it).
    bool WaitForErr(const std::string& text, std::chrono::seconds limit);

private:
    std::string name_;
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    int status_ = -1;
};

// The lines of text that start with prefix, the prefix left off.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix);

}  // namespace quarrow::test
