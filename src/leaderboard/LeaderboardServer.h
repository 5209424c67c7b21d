#pragma once
// The leaderboard over HTTP (or HTTPS with a certificate and key): the form-post paths of
// Endpoints, "GET /health", a log line per request (never its fields: they hold tokens), and
// the limits on what a request may carry.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "leaderboard/Endpoints.h"
#include "leaderboard/RegistrationLimit.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace quarrow::leaderboard {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;       // 0: any free port (see port() after Bind)
    std::string certFile;  // both set: HTTPS
    std::string keyFile;
    // Workers answering requests that have fully arrived; slow and idle peers wait in the gate.
    int threads = 64;
    // Connections one address may have open at once; more are answered 503 and closed.
    int connectionsPerAddress = 64;
    // Connections held at most while their requests arrive; the longest held makes room.
    int maxWaitingConnections = 4096;
    // How long a connection may take to send its whole request.
    std::chrono::milliseconds requestDeadline{5000};
    // New identities one address may register per window (a household or a café shares one).
    int registrationsPerAddress = 20;
    std::chrono::seconds registrationWindow{3600};
    bool logRequests = true;
    // Where log lines go; empty: stderr. Called from request threads, one line at a time. (The
    // engine's Log is for the main loop only, so the service keeps its own.)
    std::function<void(std::string_view)> log;
};

class ConnectionGate;

class LeaderboardServer {
public:
    // Throws std::runtime_error when the certificate or key cannot be loaded.
    LeaderboardServer(Storage& storage, ServerOptions options);
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // Takes the address for this service alone; throws std::runtime_error, with the system's
    // reason, when it is in use (another service included) or invalid.
    void Bind();
    // Serves until Stop (from another thread or a signal handler's thread). Requests are
    // answered by the gate's workers, one request per connection.
    void Run();
    // Bind, then Run on a thread of its own.
    void Start();
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:8080" (https with TLS).
    std::string baseUrl() const;

private:
    void Route();
    void Answer(const leaderboard::Route& route, const httplib::Request& req,
                httplib::Response& res);
    void AnswerWithoutBody(const httplib::Request& req, httplib::Response& res);
    void Emit(std::string_view line);
    Storage& storage_;
    Endpoints endpoints_;
    ServerOptions options_;
    std::unique_ptr<httplib::Server> http_;
    std::atomic<int> port_{0};
    RegistrationLimit registrations_;
    std::unique_ptr<ConnectionGate> gate_;  // after http_: its workers use it
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::mutex logMutex_;
};

// "127.0.0.1:8080" -> host and port; "[::1]:8080" for IPv6. False for anything else.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

}  // namespace quarrow::leaderboard
