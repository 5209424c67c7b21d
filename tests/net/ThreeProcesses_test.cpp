// A host and two clients as three real processes over ENet on loopback: states and events
// cross between all of them (see net_peer.cpp for what each one checks).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/NetCluster.h"
#include "support/TempDir.h"

// POSIX leaves the declaration of this variable to the program. Passing it on gives each child the
// environment of the test itself.
extern char** environ;

namespace quarrow::test {
namespace {

struct Child {
    pid_t pid = -1;
    std::string output;  // file with its stdout
};

// Starts args[0] with the whole of args as its argument list and sends its stdout to the output
// file. stderr stays shared with the test. A pid of -1 in the result means the start failed.
Child Spawn(const std::vector<std::string>& args, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    // These pointers borrow from args, which outlives the call. The cast is needed because
    // posix_spawn takes pointers to non-const char.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    c.output = output;
    // posix_spawn reports failure by its return value and may leave the pid unspecified, so it is
    // put back to -1.
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

// The exit status, or -1 when it has not ended in time (it is then killed).
int Wait(const Child& c, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG makes waitpid return 0 while the child still runs. A child ended by a signal
        // gives -2, which keeps a crash apart from a timeout.
        if (waitpid(c.pid, &status, WNOHANG) == c.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(c.pid, SIGKILL);
    // Collects the killed child so that it does not stay behind as a zombie process.
    waitpid(c.pid, &status, 0);
    return -1;
}

std::string Read(const std::string& file) {
    std::ifstream f(file);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(ThreeProcesses, StatesAndEventsCrossBetweenAHostAndTwoClients) {
    TempDir dir;
    const std::string peer = NET_PEER_PATH;
    const std::string port = std::to_string(FreeUdpPort());
    const Child host = Spawn({peer, "--host", port, "--clients", "2"}, (dir / "host.txt").string());
    ASSERT_GT(host.pid, 0);
    // Gives the host time to open its port before the clients try to connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string address = "127.0.0.1:" + port;
    const Child ann = Spawn({peer, "--client", address, "--name", "ann", "--other", "bob"},
                            (dir / "ann.txt").string());
    const Child bob = Spawn({peer, "--client", address, "--name", "bob", "--other", "ann"},
                            (dir / "bob.txt").string());
    // One deadline covers all three waits, so they share the 60 seconds. A peer gives up by itself
    // after 20 and then prints what it had seen, which the failure messages below show.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    EXPECT_EQ(Wait(ann, deadline), 0) << Read(ann.output);
    EXPECT_EQ(Wait(bob, deadline), 0) << Read(bob.output);
    EXPECT_EQ(Wait(host, deadline), 0) << Read(host.output);
    EXPECT_NE(Read(ann.output).find("OK ann"), std::string::npos);
    EXPECT_NE(Read(bob.output).find("OK bob"), std::string::npos);
    EXPECT_NE(Read(host.output).find("OK host"), std::string::npos);
}

}  // namespace
}  // namespace quarrow::test
