/*
 * Passes datagrams between a client and a server through two loopback sockets, losing, copying and
 * delaying them on the way. One thread loops in Run: it polls, lets Drain read what has come in,
 * and calls SendDue. Arrived decides the fate of each datagram and queues it with a due time, and
 * SendDue sends those whose time has come. Other threads reach the impairments and counts through
 * Set and counts() under the mutex. The queue and the client's address are used by the proxy's
 * thread alone and need no lock.
 */
#include "support/UdpProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

namespace quarrow::test {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

int BoundSocket(std::uint16_t* port) {
    // Non-blocking, because Drain reads until recvfrom has nothing left and would otherwise hang
    // there.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("UdpProxy: no socket");
    // Port 0 has the kernel pick a free one, and getsockname below reads back which.
    sockaddr_in a = Loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("UdpProxy: cannot bind on loopback");
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (port) *port = ntohs(a.sin_port);
    return fd;
}

struct Datagram {
    Clock::time_point due;
    std::uint64_t order;  // ties keep their arrival order
    bool toServer;
    std::vector<std::uint8_t> bytes;
    // Together with std::greater this puts the earliest due datagram on top of the queue.
    bool operator>(const Datagram& o) const { return due != o.due ? due > o.due : order > o.order; }
};

}  // namespace

struct UdpProxy::Impl {
    int front = -1;  // the client's side
    int back = -1;   // towards the server
    sockaddr_in server{};
    sockaddr_in client{};
    bool knowClient = false;
    mutable std::mutex mutex;  // guards the impairments and the counts
    Impairment toServer, toClient;
    ProxyCounts counts;
    std::mt19937_64 random;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> queue;
    std::uint64_t order = 0;

    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

    // The result is never negative: a delay of 10 with a jitter of 30 draws from -20 to 40, and
    // anything below 0 becomes 0.
    Clock::duration Delay(const Impairment& im) {
        int ms = im.delayMs;
        if (im.jitterMs > 0)
            ms += std::uniform_int_distribution<int>(-im.jitterMs, im.jitterMs)(random);
        return std::chrono::milliseconds(std::max(0, ms));
    }

    void Arrived(bool up, const std::uint8_t* data, std::size_t size) {
        std::lock_guard lock(mutex);
        const Impairment& im = up ? toServer : toClient;
        ++counts.received;
        // Uniform() stays below 1, so a loss of 1 drops everything and a loss of 0 nothing.
        if (Uniform() < im.loss) {
            ++counts.dropped;
            return;
        }
        const int copies = Uniform() < im.duplicate ? 2 : 1;
        if (copies == 2) ++counts.duplicated;
        // Each copy draws its own delay and reordering, so the two can leave far apart and
        // reordered may count both.
        for (int i = 0; i < copies; ++i) {
            Clock::duration delay = Delay(im);
            if (Uniform() < im.reorder) {
                ++counts.reordered;
                // With delay 20 and jitter 5 this adds 26 ms, so the datagram leaves after 41 ms
                // at the earliest, while an ordinary one leaves after 25 at the latest. Those
                // arriving shortly behind it therefore overtake it.
                delay += std::chrono::milliseconds(im.delayMs + im.jitterMs + 1);
            }
            queue.push({Clock::now() + delay, order++, up, {data, data + size}});
        }
    }

    void SendDue() {
        const auto now = Clock::now();
        while (!queue.empty() && queue.top().due <= now) {
            // A reference into the queue, so the pop has to wait until after the send.
            const Datagram& d = queue.top();
            if (d.toServer)
                ::sendto(back, d.bytes.data(), d.bytes.size(), 0,
                         reinterpret_cast<const sockaddr*>(&server), sizeof server);
            else if (knowClient)
                ::sendto(front, d.bytes.data(), d.bytes.size(), 0,
                         reinterpret_cast<const sockaddr*>(&client), sizeof client);
            {
                std::lock_guard lock(mutex);
                ++counts.forwarded;
            }
            queue.pop();
        }
    }

    void Drain(int fd) {
        // Larger than any UDP payload, so no datagram is cut short.
        std::uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            if (fd == front) {
                // SendDue reads this address when it sends, so answers already queued go to the
                // new client too.
                client = from;  // the newest sender is the client (a restarted one, say)
                knowClient = true;
            } else if (from.sin_port != server.sin_port ||
                       from.sin_addr.s_addr != server.sin_addr.s_addr) {
                continue;  // only the server answers through the back
            }
            Arrived(fd == front, buffer, std::size_t(n));
        }
    }
};

UdpProxy::UdpProxy(const std::string& server, std::uint64_t seed)
    : impl_(std::make_unique<Impl>()) {
    const auto colon = server.rfind(':');
    // Only the port is used below, the address being rebuilt by Loopback, so any other host is
    // refused.
    if (colon == std::string::npos || server.substr(0, colon) != "127.0.0.1")
        throw std::invalid_argument("UdpProxy: the server must be 127.0.0.1:PORT");
    impl_->server = Loopback(std::uint16_t(std::stoi(server.substr(colon + 1))));
    impl_->random.seed(seed);
    impl_->front = BoundSocket(&port_);
    impl_->back = BoundSocket(nullptr);
    // Started last, since Run uses the sockets, the server's address and the seeded generator
    // without further checks.
    thread_ = std::thread([this] { Run(); });
}

UdpProxy::~UdpProxy() {
    stop_ = true;
    // The sockets may be closed only after the thread has ended. Datagrams still queued are never
    // sent.
    thread_.join();
    ::close(impl_->front);
    ::close(impl_->back);
}

void UdpProxy::Set(Direction direction, const Impairment& impairment) {
    std::lock_guard lock(impl_->mutex);
    (direction == Direction::ToServer ? impl_->toServer : impl_->toClient) = impairment;
}

void UdpProxy::SetBoth(const Impairment& impairment) {
    Set(Direction::ToServer, impairment);
    Set(Direction::ToClient, impairment);
}

ProxyCounts UdpProxy::counts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->counts;
}

void UdpProxy::Run() {
    Impl& m = *impl_;
    while (!stop_) {
        int waitMs = 5;
        if (!m.queue.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                m.queue.top().due - Clock::now());
            // Sleeps until the next datagram is due, but at most 5 ms so that stop_ is noticed
            // soon: 2 ms left waits 2, 400 waits 5, and an overdue one 0.
            waitMs = int(std::clamp<std::int64_t>(left.count(), 0, 5));
        }
        pollfd fds[2] = {{m.front, POLLIN, 0}, {m.back, POLLIN, 0}};
        if (::poll(fds, 2, waitMs) > 0) {
            if (fds[0].revents & POLLIN) m.Drain(m.front);
            if (fds[1].revents & POLLIN) m.Drain(m.back);
        }
        m.SendDue();
    }
}

}  // namespace quarrow::test
