// The test network's bad links: what each impairment does to a stream of numbered datagrams,
// and that the two directions are set apart.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "support/UdpProxy.h"

namespace quarrow::test {
namespace {

using namespace std::chrono_literals;

// A UDP socket of this test on loopback.
class Socket {
public:
    Socket() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays zero, so the system picks a free one at bind, and getsockname then reads
        // back which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Socket() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

    // The number travels in the machine's own byte order, which is enough because both ends are in
    // this process.
    void SendTo(std::uint16_t port, std::uint32_t number) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::sendto(fd_, &number, sizeof number, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // What arrives until the line has been quiet for the given time, echoed back if asked.
    std::vector<std::uint32_t> Receive(std::chrono::milliseconds quiet, bool echo = false) {
        std::vector<std::uint32_t> got;
        pollfd p{fd_, POLLIN, 0};
        // The timeout starts anew for each datagram, so it limits the gap between arrivals and not
        // the whole wait: with 300 ms, one arriving every 100 ms keeps the loop going. If nothing
        // comes, the result is empty after one timeout.
        while (::poll(&p, 1, int(quiet.count())) > 0) {
            std::uint32_t n = 0;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            if (::recvfrom(fd_, &n, sizeof n, 0, reinterpret_cast<sockaddr*>(&from), &len) !=
                sizeof n)
                continue;
            got.push_back(n);
            // The sender seen here is the proxy, not the client behind it, so the echo has to pass
            // back through the proxy's other direction.
            if (echo) SendTo(ntohs(from.sin_port), n);
        }
        return got;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Counts the places where a number is smaller than the one just before it: 1 3 2 4 gives 1. Equal
// neighbours, as a duplicate leaves them, do not count.
int OutOfOrder(const std::vector<std::uint32_t>& v) {
    int n = 0;
    for (std::size_t i = 1; i < v.size(); ++i) n += v[i] < v[i - 1];
    return n;
}

struct Case {
    const char* name;
    Impairment impairment;
    int least, most;  // datagrams of 400 that arrive
    bool reordered;
};

class UdpProxyImpairs : public ::testing::TestWithParam<Case> {};

TEST_P(UdpProxyImpairs, AStreamOfDatagrams) {
    const Case& c = GetParam();
    Socket server, client;
    UdpProxy proxy("127.0.0.1:" + std::to_string(server.port()), 7);
    proxy.Set(UdpProxy::Direction::ToServer, c.impairment);
    // In batches, read as they come, so that no socket buffer overflows.
    std::vector<std::uint32_t> got;
    const auto take = [&](std::chrono::milliseconds quiet) {
        for (std::uint32_t n : server.Receive(quiet)) got.push_back(n);
    };
    for (std::uint32_t i = 0; i < 400; ++i) {
        client.SendTo(proxy.port(), i);
        // Reads after every 25th datagram, at i = 24, 49 and so on up to 399. The 2 ms do not wait
        // for delayed datagrams; those are picked up by a later read.
        if (i % 25 == 24) take(2ms);
    }
    // Must outlast the longest delay of the cases: 100 ms with 20 ms of jitter brings the last
    // datagram after about 120 ms, well within 300.
    take(300ms);
    EXPECT_GE(int(got.size()), c.least);
    EXPECT_LE(int(got.size()), c.most);
    EXPECT_EQ(OutOfOrder(got) > 0, c.reordered) << OutOfOrder(got);
    const ProxyCounts n = proxy.counts();
    EXPECT_EQ(n.received, 400u);
    // Copies count as forwarded but not as received, so the duplicating case may show 600 here
    // against 400 above. Equality with what the server read means nothing was lost behind the
    // proxy.
    EXPECT_EQ(n.forwarded, got.size());
}

// Random cases get a range around their expected count: a loss of 0.1 leaves about 360 of 400, so
// 330 to 390 passes, and duplicating half gives about 600, so 540 to 660 passes. Cases that lose
// and copy nothing must deliver exactly 400.
INSTANTIATE_TEST_SUITE_P(
    Impairments, UdpProxyImpairs,
    ::testing::Values(Case{"Clean", {}, 400, 400, false},
                      Case{"TenPercentLoss", {.loss = 0.1}, 330, 390, false},
                      Case{"Silent", {.loss = 1.0}, 0, 0, false},
                      Case{"Duplicated", {.duplicate = 0.5}, 540, 660, false},
                      Case{"Reordered", {.delayMs = 5, .reorder = 0.2}, 400, 400, true},
                      Case{"DelayWithJitter", {.delayMs = 100, .jitterMs = 20}, 400, 400, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UdpProxy, AnswersComeBackAndEachDirectionHasItsOwnImpairment) {
    Socket server, client;
    UdpProxy proxy("127.0.0.1:" + std::to_string(server.port()), 1);
    for (std::uint32_t i = 0; i < 20; ++i) client.SendTo(proxy.port(), i);
    EXPECT_EQ(server.Receive(200ms, true).size(), 20u);
    // Also empties the client's socket, so that no answer from this round can be counted in the
    // next.
    EXPECT_EQ(client.Receive(200ms).size(), 20u);

    proxy.Set(UdpProxy::Direction::ToClient, {.loss = 1.0});
    for (std::uint32_t i = 0; i < 20; ++i) client.SendTo(proxy.port(), i);
    // Still all 20: silencing the way to the client must leave the way to the server untouched.
    // Only the echoes are lost.
    EXPECT_EQ(server.Receive(200ms, true).size(), 20u);
    EXPECT_EQ(client.Receive(200ms).size(), 0u);
}

}  // namespace
}  // namespace quarrow::test
