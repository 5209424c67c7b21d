// How long a fresh request waits while slow and idle peers hold connections open: half of them
// send a header they never finish, the others nothing at all. The service runs in this process
// on a free loopback port with its default workers and a scratch SQLite board. Past the
// waiting room's size (4,096) the longest-held peers are closed to make room.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "leaderboard/LeaderboardServer.h"
#include "leaderboard/Storage.h"

namespace quarrow::leaderboard::bench {
namespace {

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The peers' descriptors and the service's share this process.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

void BM_FreshRequestWithSlowPeersOpen(benchmark::State& state) {
    RaiseDescriptorLimit();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quarrow-slowpeers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        auto store = OpenStorage((dir / "board.db").string(), {4});
        ServerOptions o;
        o.port = 0;
        o.logRequests = false;
        o.connectionsPerAddress = 4096;  // every peer here shares 127.0.0.1
        o.requestDeadline = std::chrono::minutes(10);
        LeaderboardServer server(*store, o);
        server.Start();
        std::vector<int> peers;
        for (int i = 0; i < state.range(0); ++i) {
            const int fd = Connect(server.port());
            if (fd < 0) break;
            if (i % 2 == 0) {
                static constexpr char kPart[] = "POST /Quarrow/GetID.php HTTP/1.1\r\nHo";
                [[maybe_unused]] auto n = ::send(fd, kPart, sizeof kPart - 1, MSG_NOSIGNAL);
            }
            peers.push_back(fd);
        }
        state.counters["peers"] = double(peers.size());
        for (auto _ : state) {
            httplib::Client client("127.0.0.1", server.port());
            auto r = client.Post("/Quarrow/GetID.php", "", "application/x-www-form-urlencoded");
            if (!r || r->status != 200) state.SkipWithError("the fresh request was not answered");
            benchmark::DoNotOptimize(r);
        }
        for (int fd : peers) ::close(fd);
        server.Stop();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FreshRequestWithSlowPeersOpen)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quarrow::leaderboard::bench
