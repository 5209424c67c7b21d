#pragma once
// Online games of the real programs for tests: a relay (quarrow-relay) on a free loopback port
// that it reports, so the port the players use is its own, and quarrow processes played by bots
// headless, each with a profile folder of its own. The relay can be stopped and started again on
// its port; the game's data can be a changed copy.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace quarrow::test {

class GameRig {
public:
    // The programs of this build, and the data folder to copy from.
    GameRig(std::string quarrowPath, std::string relayPath, std::filesystem::path dataDir);

    // Starts the relay (on its old port once it has had one); false when it did not listen.
    bool StartRelay(const std::vector<std::string>& extraArgs = {});
    Program& relay() { return *relay_; }
    const std::string& relayAddress() const { return relayAddress_; }

    // key = value in a TOML file of the game's data (a copy the players then read).
    void SetData(const std::string& file, const std::string& key, const std::string& value);

    // Another program of the build, with its output in the folder.
    Program& Run(const std::string& name, const std::string& path,
                 const std::vector<std::string>& args);
    // A bot player headless through the relay, or through another address (a proxy's).
    Program& Quarrow(const std::string& name, const std::vector<std::string>& args,
                     const std::string& relay = "");

    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string quarrow_, relayPath_;
    std::filesystem::path data_;
    bool copied_ = false;
    std::map<std::string, std::string> env_;
    std::unique_ptr<Program> relay_;
    int relayRuns_ = 0;
    std::string relayAddress_;
    std::vector<std::unique_ptr<Program>> programs_;
};

// The fingerprint of the first level a program built ("" before one).
std::string FirstLevel(const Program& p);
// The enemies of each round a program saw whole (round number to enemies): from its line at
// the end of the game without the round then in progress, or else from the line it logs as each
// round ends. Empty when it logged neither.
std::map<int, int> WholeRounds(const Program& p);
// The first match of a number field in a JSON line, or -1.
int JsonField(const std::string& json, const std::string& key);
// The resident memory of a running process in kB (0 once it is gone).
long ResidentKb(int pid);

}  // namespace quarrow::test
