// The relay as players meet it: the real quarrow-relay program in its own process, and the
// relay a host runs inside the game.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "relay/EmbeddedRelay.h"
#include "relay/RelayRig.h"
#include "support/TempDir.h"

extern char** environ;

namespace quarrow::test {
namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream f(file);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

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

class RelayProgram {
public:
    explicit RelayProgram(const TempDir& dir) : log_(dir / "relay.txt") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // Port 0: the relay binds a free port and logs which, so the port we talk to is its.
        std::vector<std::string> args{RELAY_PATH, "--listen", "127.0.0.1:0"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RelayProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The port it logged, or 0 when it has not said in time.
    int WaitForPort() {
        const std::regex listening("Relay listening on 127\\.0\\.0\\.1:([0-9]+)");
        for (int i = 0; i < 500 && pid_ > 0; ++i) {
            std::smatch m;
            const std::string text = Read(log_);
            if (std::regex_search(text, m, listening)) return std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // Asks it to stop; its exit status, or -1 when it does not end in time.
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string log() const { return Read(log_); }
    bool running() const { return pid_ > 0; }

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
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
