/*
 * Starts a relay and players in one temporary folder, edits the data they read, and picks results
 * out of their logs. StartRelay has to succeed before Quarrow is called without an address,
 * because it fills in relayAddress_. SetData puts the copied folder into env_, which a program
 * receives when it is spawned, so it belongs before the players' start. The free functions parse
 * text that the programs have logged. At destruction the programs go first and the folder last, as
 * the members are declared in the opposite order.
 */
#include "support/GameRig.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace quarrow::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

GameRig::GameRig(std::string quarrowPath, std::string relayPath, fs::path dataDir)
    : quarrow_(std::move(quarrowPath)),
      relayPath_(std::move(relayPath)),
      data_(std::move(dataDir)) {
    env_["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0";
}

bool GameRig::StartRelay(const std::vector<std::string>& extraArgs) {
    // Port 0 lets the kernel choose a free port; later runs ask for the one it chose.
    const std::string listen = relayAddress_.empty() ? "127.0.0.1:0" : relayAddress_;
    std::vector<std::string> args{"--listen", listen};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // The new process starts before the assignment destroys the old Program, so a relay that still
    // holds the port must be stopped beforehand. The run number gives each start its own logs:
    // relay-1, relay-2.
    relay_ =
        std::make_unique<Program>(dir(), "relay-" + std::to_string(++relayRuns_), relayPath_, args);
    if (!relay_->WaitForErr("Relay listening on 127.0.0.1:", 30s)) return false;
    std::smatch m;
    const std::string log = relay_->err();
    if (!std::regex_search(log, m, std::regex("listening on (127\\.0\\.0\\.1:[0-9]+)")))
        return false;
    // Players keep the address they were given, so a relay on another port counts as a failure.
    if (!relayAddress_.empty() && m[1].str() != relayAddress_) return false;
    relayAddress_ = m[1].str();
    return true;
}

void GameRig::SetData(const std::string& file, const std::string& key, const std::string& value) {
    const fs::path copy = dir() / "data";
    if (!copied_) {
        fs::copy(data_, copy, fs::copy_options::recursive);
        env_["QUARROW_DATA"] = copy.string();
        copied_ = true;
    }
    std::ifstream in(copy / file);
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    // The key must stand at the start of a line, and $1 puts the matched line break back. Only the
    // first match changes: with value 5, "speed = 3" becomes "speed = 5". Without a match the text
    // stays as it is.
    const std::regex line("(^|\n)" + key + " = [^\n]*");
    const std::string text = std::regex_replace(s.str(), line, "$1" + key + " = " + value,
                                                std::regex_constants::format_first_only);
    std::ofstream(copy / file) << text;
}

Program& GameRig::Run(const std::string& name, const std::string& path,
                      const std::vector<std::string>& args) {
    // Held by pointer, so the returned reference stays valid when the vector grows.
    programs_.push_back(std::make_unique<Program>(dir(), name, path, args, env_));
    return *programs_.back();
}

Program& GameRig::Quarrow(const std::string& name, const std::vector<std::string>& args,
                          const std::string& relay) {
    std::vector<std::string> all{"--headless", "--bot",
                                 "--relay",    relay.empty() ? relayAddress_ : relay,
                                 "--profile",  (dir() / ("profile-" + name)).string()};
    all.insert(all.end(), args.begin(), args.end());
    programs_.push_back(std::make_unique<Program>(dir(), name, quarrow_, all, env_));
    return *programs_.back();
}

std::string FirstLevel(const Program& p) {
    const auto levels = LinesAfter(p.err(), "Level built: ");
    return levels.empty() ? "" : levels.front();
}

std::map<int, int> WholeRounds(const Program& p) {
    std::map<int, int> rounds;
    const std::string log = p.err();
    const auto summary = LinesAfter(log, "Enemies per round: ");
    if (!summary.empty()) {
        std::istringstream in(summary.back());
        int round = 0, enemies = 0;
        char colon = 0;
        while (in >> round >> colon >> enemies) rounds[round] = enemies;
        // The map is sorted, so this drops the highest round: "1:5 2:7 3:2" leaves rounds 1 and 2.
        if (!rounds.empty()) rounds.erase(std::prev(rounds.end()));
        return rounds;
    }
    std::smatch m;
    for (const std::string& line : LinesAfter(log, "Enemies in round "))
        if (std::regex_match(line, m, std::regex("([0-9]+): ([0-9]+)")))
            rounds[std::stoi(m[1])] = std::stoi(m[2]);
    return rounds;
}

int JsonField(const std::string& json, const std::string& key) {
    std::smatch m;
    // Matches only when no space follows the colon, and takes whole digits: 12.5 gives 12.
    if (!std::regex_search(json, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

long ResidentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // A missing file ends the loop at once. stol skips the blanks before the number and stops at
    // the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace quarrow::test
