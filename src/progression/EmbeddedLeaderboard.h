#pragma once
// A leaderboard service inside the game: started when no address is configured, so a fresh
// install shows its own local board. It serves plain HTTP on a loopback port only, with its
// SQLite file in the profile folder, on threads of its own until the engine goes.
#include <filesystem>
#include <memory>
#include <string>

namespace quarrow {

class Engine;

namespace leaderboard {
class LeaderboardServer;
class Storage;
}  // namespace leaderboard

class EmbeddedLeaderboard {
public:
    EmbeddedLeaderboard(std::unique_ptr<leaderboard::Storage> storage,
                        std::unique_ptr<leaderboard::LeaderboardServer> server);
    ~EmbeddedLeaderboard();
    const std::string& baseUrl() const { return baseUrl_; }

private:
    std::unique_ptr<leaderboard::Storage> storage_;
    std::unique_ptr<leaderboard::LeaderboardServer> server_;
    std::string baseUrl_;
};

// Starts the service on 127.0.0.1 (a free port) with "leaderboard.db" in profileDir. Null, with
// a logged warning, when it cannot (an unwritable folder, say): the board then shows the
// connection failure text.
std::unique_ptr<EmbeddedLeaderboard> StartEmbeddedLeaderboard(
    const std::filesystem::path& profileDir);

// The address the game's leaderboard client uses, decided once at start-up.
struct LeaderboardAddress {
    std::string baseUrl;
};

// The "leaderboardUrl" setting when it is set; otherwise starts the embedded service, kept alive
// by the engine. Provides the LeaderboardAddress that Leaderboard components read.
const LeaderboardAddress& ProvideLeaderboardAddress(Engine& engine,
                                                    const std::filesystem::path& profileDir);

// The provided address, else the "leaderboardUrl" setting (empty when neither is there).
std::string LeaderboardBaseUrl(Engine& engine);

}  // namespace quarrow
