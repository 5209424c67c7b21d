#pragma once
// A bad network between one UDP client and a server on loopback, for tests of real programs: the
// client talks to the proxy's port, the proxy forwards to the server from a port of its own and
// the answers back, each direction with its own loss, delay and jitter, duplication and
// reordering, drawn from a seeded generator. Runs on a thread of its own from construction to
// destruction; the impairments can be changed while it runs (a link that goes silent, say).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace quarrow::test {

struct Impairment {
    double loss = 0.0;       // share of datagrams dropped (1: the link is silent)
    int delayMs = 0;         // each datagram is held this long...
    int jitterMs = 0;        // ... give or take up to this much (uniform)
    double duplicate = 0.0;  // share sent twice (the copy with its own delay)
    double reorder = 0.0;    // share held back a further delayMs + jitterMs, behind later ones
};

struct ProxyCounts {
    std::uint64_t received = 0;  // datagrams in, both directions
    std::uint64_t dropped = 0;   // by loss
    std::uint64_t duplicated = 0;
    std::uint64_t reordered = 0;
    std::uint64_t forwarded = 0;  // datagrams out, copies included
};

class UdpProxy {
public:
    enum class Direction { ToServer, ToClient };

    // server: "127.0.0.1:PORT". The proxy listens on a free port of 127.0.0.1 (port()).
    UdpProxy(const std::string& server, std::uint64_t seed);
    ~UdpProxy();
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    void Set(Direction direction, const Impairment& impairment);
    void SetBoth(const Impairment& impairment);

    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    ProxyCounts counts() const;

private:
    struct Impl;
    void Run();

    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quarrow::test
