/*
 * Decides which leaderboard address the game uses and, when none is configured, runs a server
 * inside the process. ProvideLeaderboardAddress reads the setting, starts the embedded server if
 * it is empty, and hands both the server and the address to the engine. LeaderboardBaseUrl later
 * reads that provided address.
 */
#include "progression/EmbeddedLeaderboard.h"

#include "leaderboard/LeaderboardServer.h"
#include "leaderboard/Storage.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "progression/LeaderboardProtocol.h"

namespace quarrow {

// The server has to be started already, since its address is copied here. The initialisers read
// server_, not the moved-from parameter, and rely on server_ being declared before baseUrl_.
EmbeddedLeaderboard::EmbeddedLeaderboard(std::unique_ptr<leaderboard::Storage> storage,
                                         std::unique_ptr<leaderboard::LeaderboardServer> server)
    : storage_(std::move(storage)), server_(std::move(server)), baseUrl_(server_->baseUrl()) {}

EmbeddedLeaderboard::~EmbeddedLeaderboard() {
    server_->Stop();  // before the storage its threads use
}

std::unique_ptr<EmbeddedLeaderboard> StartEmbeddedLeaderboard(
    const std::filesystem::path& profileDir) {
    try {
        std::filesystem::create_directories(profileDir);
        // A few threads are plenty for one player's menu.
        auto storage = leaderboard::OpenStorage((profileDir / "leaderboard.db").string(), {2});
        leaderboard::ServerOptions options;
        options.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the real address is known only after Start.
        options.port = 0;
        options.threads = 4;
        options.logRequests = false;
        auto server = std::make_unique<leaderboard::LeaderboardServer>(*storage, options);
        server->Start();
        auto embedded =
            std::make_unique<EmbeddedLeaderboard>(std::move(storage), std::move(server));
        Log::Infof("leaderboard: local board at {}", embedded->baseUrl());
        return embedded;
    } catch (const std::exception& e) {
        Log::Warningf("leaderboard: cannot start the local board: {}", e.what());
        return nullptr;
    }
}

const LeaderboardAddress& ProvideLeaderboardAddress(Engine& engine,
                                                    const std::filesystem::path& profileDir) {
    auto address = std::make_unique<LeaderboardAddress>();
    address->baseUrl = engine.settings().GetString(leaderboard_client::kUrlKey);
    if (address->baseUrl.empty()) {
        if (auto embedded = StartEmbeddedLeaderboard(profileDir)) {
            // Copied before the move below, which leaves embedded null.
            address->baseUrl = embedded->baseUrl();
            engine.Provide(std::move(embedded));
        }
    }
    // Provided even when the start failed and the address is empty, so callers still get a valid
    // reference.
    return engine.Provide(std::move(address));
}

std::string LeaderboardBaseUrl(Engine& engine) {
    // A provided address wins even when empty, so later changes to the setting have no effect once
    // it exists.
    if (const auto* address = engine.Get<LeaderboardAddress>()) return address->baseUrl;
    return engine.settings().GetString(leaderboard_client::kUrlKey);
}

}  // namespace quarrow
