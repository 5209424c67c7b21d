#pragma once
// The service's front door: one thread accepts every connection and holds it, without a request
// thread, until its request has fully arrived (plain HTTP) or its first handshake record has
// (TLS, whose later records it cannot read). Only then does a worker take it, so slow, idle or
// silent peers wait in the gate, cost a socket each, and are closed at their deadline; they never
// fill the pool. Each address may hold a bounded number of connections at once. A worker's
// connection that is still not done a deadline later (a TLS handshake or a chunked body sent
// slowly) is shut down.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quarrow::leaderboard {

struct GateOptions {
    int workers = 64;
    // Connections one address may have open at once (held or being answered); more are refused.
    int perAddressCap = 64;
    // From accept to a complete request; a peer that has not sent one by then is closed.
    std::chrono::milliseconds requestDeadline{5000};
    // Connections held at most, waiting for their requests; past it (or when the process is out
    // of descriptors) the one held longest is closed to make room, so the service stays
    // reachable however many idle peers there are.
    int maxHeld = 4096;
    bool tls = false;
};

class ConnectionGate {
public:
    // Answers one connection and closes its socket; runs on a worker.
    using Serve = std::function<void(int fd)>;
    ConnectionGate(GateOptions options, Serve serve);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Accepts on listenFd (which stays the caller's) until Stop.
    void Run(int listenFd);
    void Stop();
    // After Stop: waits for the workers to finish the requests they hold, so nothing the
    // serve function reaches is used once this returns. Not from a worker.
    void Join();

    // Connections refused for their address's cap, and closed at their deadline, so far.
    long refusedOverCap() const { return refusedOverCap_; }
    long closedAtDeadline() const { return closedAtDeadline_; }
    long shutDownOverdue() const { return shutDownOverdue_; }
    long evicted() const { return evicted_; }

private:
    struct Held {
        std::string address;
        std::chrono::steady_clock::time_point deadline;
        long serial;  // tells this connection from a later one given the same descriptor
    };
    struct Ready {
        int fd;
        std::string address;
    };
    void AcceptAll(int listenFd);
    void OnReadable(int fd, bool hungUp);
    void Dispatch(int fd);
    void CloseExpired();
    void Close(std::unordered_map<int, Held>::iterator it);
    bool EvictOldest();
    void ShutDownOverdue();
    void Release(const std::string& address);
    void Work();

    GateOptions options_;
    Serve serve_;
    int epoll_ = -1;
    int wake_ = -1;
    std::unordered_map<int, Held> held_;          // the gate thread's alone, as are the next two
    std::deque<std::pair<int, long>> heldOrder_;  // oldest first; stale pairs are skipped
    long serial_ = 0;
    std::mutex mutex_;  // guards the rest
    std::condition_variable ready_;
    std::deque<Ready> queue_;
    std::map<std::string, int> perAddress_;
    // Workers' connections: a second descriptor of each (so its number cannot be reused while
    // it is here) and when it is overdue.
    std::unordered_map<int, std::chrono::steady_clock::time_point> busy_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::atomic<long> refusedOverCap_{0};
    std::atomic<long> closedAtDeadline_{0};
    std::atomic<long> shutDownOverdue_{0};
    std::atomic<long> evicted_{0};
};

// Whether buffered bytes hold a whole HTTP request: its header and the body its
// Content-Length names (a chunked body is left to the reader).
bool HoldsWholeRequest(std::string_view bytes);
// Whether buffered bytes hold a TLS connection's whole first record (its ClientHello).
bool HoldsWholeFirstRecord(std::string_view bytes);

}  // namespace quarrow::leaderboard
