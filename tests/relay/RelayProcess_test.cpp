// The relay as players meet it: the real quarrow-relay program in its own process, and the
// relay a host runs inside the game.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/core/Log.h"
#include "relay/EmbeddedRelay.h"
#include "relay/RelayRig.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace quarrow::test {
namespace {

// Steps the worlds until done or a few seconds have passed.
bool StepUntil(std::initializer_list<NetWorld*> worlds, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (NetWorld* w : worlds) w->engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The real quarrow-relay on port 0: it binds a free port and logs which, so the port we talk to
// is its.
class RelayProgram {
public:
    explicit RelayProgram(const TempDir& dir)
        : program_(dir.path(), "relay", RELAY_PATH, {"--listen", "127.0.0.1:0"}) {}
    // The port it logged, or 0 when it has not said in time.
    int WaitForPort() {
        const std::regex listening("Relay listening on 127\\.0\\.0\\.1:([0-9]+)");
        for (int i = 0; i < 500 && program_.running(); ++i) {
            std::smatch m;
            const std::string text = program_.err();
            if (std::regex_search(text, m, listening)) return std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // Asks it to stop; its exit status, or -1 when it does not end in time.
    int Stop() {
        program_.Signal(SIGTERM);
        return program_.Wait(std::chrono::seconds(5)) ? program_.status() : -1;
    }
    std::string log() const { return program_.err(); }
    bool running() { return program_.running(); }

private:
    Program program_;
};

TEST(RelayProgram, TheRealRelayListsAHostedSessionAndCarriesAPlayerIntoIt) {
    Log::SetPrintEnabled(false);
    TempDir dir;
    RelayProgram relay(dir);
    ASSERT_TRUE(relay.running());
    const int port = relay.WaitForPort();
    ASSERT_GT(port, 0) << relay.log();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    {
        RelayWorld host, player;
        ASSERT_TRUE(host.net->StartRelayHost(address));
        host.net->PublishSession("Friday");
        ASSERT_TRUE(player.net->StartRelayClient(address));
        ASSERT_TRUE(StepUntil({&host, &player}, [&] { return player.LastList().size() == 1; }));
        EXPECT_EQ(player.LastList()[0].name, "Friday");
        ASSERT_TRUE(player.net->JoinSession(player.LastList()[0].id));
        ASSERT_TRUE(StepUntil({&host, &player}, [&] {
            return host.recorder->connected.size() == 1 && player.net->IsConnected();
        }));
        EXPECT_EQ(relay.Stop(), 0) << relay.log();
        // The relay went: the player's session ends, the host's players are gone.
        ASSERT_TRUE(StepUntil({&host, &player}, [&] { return !player.net->IsRunning(); }));
        EXPECT_EQ(player.recorder->disconnects,
                  std::vector<std::string>{"0: The relay is shutting down"});
        ASSERT_TRUE(StepUntil({&host}, [&] { return host.net->connections().empty(); }));
    }
    const std::string log = relay.log();
    EXPECT_NE(log.find("Session 1 \"Friday\" opened for 4 players"), std::string::npos) << log;
    EXPECT_NE(log.find("Session 1 \"Friday\" closed: the relay is shutting down"),
              std::string::npos)
        << log;
    Log::SetPrintEnabled(true);
}

TEST(EmbeddedRelay, AHostsOwnRelayCarriesItsSessionAndItsPortIsItsOwn) {
    Log::SetPrintEnabled(false);
    auto relay = StartEmbeddedRelay("127.0.0.1:0");
    ASSERT_NE(relay, nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(relay->port());
    // Another relay cannot take the same port: the game then uses the one already there.
    EXPECT_EQ(StartEmbeddedRelay(address), nullptr);
    {
        RelayWorld host, player;
        ASSERT_TRUE(host.net->StartRelayHost(address));
        host.net->PublishSession("Living room");
        ASSERT_TRUE(player.net->StartRelayClient(address));
        ASSERT_TRUE(StepUntil({&host, &player}, [&] { return player.LastList().size() == 1; }));
        ASSERT_TRUE(player.net->JoinSession(player.LastList()[0].id));
        ASSERT_TRUE(StepUntil({&host, &player}, [&] { return player.net->IsConnected(); }));
        EXPECT_EQ(relay->stats().sessions, 1);
        host.net->Shutdown();
        ASSERT_TRUE(StepUntil({&host, &player}, [&] { return !player.net->IsRunning(); }));
        EXPECT_EQ(player.recorder->disconnects,
                  std::vector<std::string>{"0: The host left the game"});
    }
    relay.reset();
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow::test
