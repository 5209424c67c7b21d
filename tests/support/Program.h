#pragma once
// Runs a program to its end, as a player or a script would from a shell.
#include <chrono>
#include <string>
#include <vector>

namespace quarrow::test {

struct ProgramRun {
    int exitCode = -1;   // -1: killed by a signal, or still running at the deadline (then killed)
    std::string output;  // stdout and stderr together
};

// args[0] is the program's path. The deadline only guards against a program that never ends.
ProgramRun RunProgram(const std::vector<std::string>& args,
                      std::chrono::seconds deadline = std::chrono::seconds(120));

}  // namespace quarrow::test
