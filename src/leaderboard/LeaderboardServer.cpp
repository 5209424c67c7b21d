#include "leaderboard/LeaderboardServer.h"

#include <fmt/format.h>
#include <httplib.h>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "leaderboard/ConnectionGate.h"
#include "leaderboard/Limits.h"

namespace quarrow::leaderboard {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";

// Set when routing starts, read by the logger: both run on the request's own thread.
thread_local std::chrono::steady_clock::time_point requestStart;

std::unique_ptr<httplib::Server> MakeServer(const ServerOptions& o) {
    if (o.certFile.empty() != o.keyFile.empty())
        throw std::runtime_error("TLS needs both --cert and --key");
    if (o.certFile.empty()) return std::make_unique<httplib::Server>();
    auto tls = std::make_unique<httplib::SSLServer>(o.certFile.c_str(), o.keyFile.c_str());
    if (!tls->is_valid())
        throw std::runtime_error(
            fmt::format("cannot load the certificate {} or the key {}", o.certFile, o.keyFile));
    return tls;
}

// The library listens with a backlog of 5: a burst of players connecting at once would have
// their connections dropped and retried a second later. Linux takes a new backlog on a socket
// that already listens. (The member pointer reaches the library's protected socket legally.)
struct ListenSocket : httplib::Server {
    static void Widen(httplib::Server& server, int backlog) { ::listen(Fd(server), backlog); }
    static int Fd(httplib::Server& server) { return (server.*(&ListenSocket::svr_sock_)).load(); }
};
constexpr int kListenBacklog = 1024;

int ListenFd(httplib::Server& server) {
    return ListenSocket::Fd(server);
}

// The library answers a connection in a private member; the gate hands it connections whose
// request has arrived, so it is reached through an explicit instantiation, which the language
// exempts from access checks. The call still dispatches virtually (HTTPS included).
using AnswerConnection = bool (httplib::Server::*)(socket_t);
struct AnswerConnectionTag {
    friend AnswerConnection Reach(AnswerConnectionTag);
};
template <AnswerConnection Member>
struct ReachAnswerConnection {
    friend AnswerConnection Reach(AnswerConnectionTag) { return Member; }
};
template struct ReachAnswerConnection<&httplib::Server::process_and_close_socket>;

// The library closes with unread bytes pending (a pipelined request past the first), which makes
// the kernel reset the connection and can lose the answer already sent. A second descriptor keeps
// the socket until those bytes are read away, so the peer sees the answer, then a clean end.
void AnswerAndClose(httplib::Server& server, int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int keep = ::dup(fd);
    (server.*Reach(AnswerConnectionTag{}))(fd);
    if (keep < 0) return;
    char sink[4096];
    while (::recv(keep, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    ::close(keep);
}

// The library's default sets SO_REUSEPORT, with which a second service binds the same port and
// the kernel splits the requests between two databases. SO_REUSEADDR alone still lets a restart
// take the port while old connections close, and refuses a port something listens on.
void ExclusivePort(socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why the address cannot be taken, in the system's words ("Address already in use"): the library
// only answers yes or no.
std::string WhyNotBound(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found))
        return gai_strerror(rc);
    std::string why = "no address to listen on";
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        ExclusivePort(fd);
        const bool bound = ::bind(fd, a->ai_addr, a->ai_addrlen) == 0;
        why = bound ? "the address was refused" : std::strerror(errno);
        ::close(fd);
        if (!bound) break;
    }
    freeaddrinfo(found);
    return why;
}

// A body for statuses the library sets itself, so every refusal says why in one line.
const char* ReasonFor(int status) {
    switch (status) {
        case 400:
            return "malformed request";
        case 404:
            return "no such endpoint";
        case 405:
            return "method not allowed";
        case 413:
            return "request body too large";
        case 414:
            return "request line too long";
        default:
            return "request failed";
    }
}

// A request that names neither a length nor chunked coding has an empty body (HTTP/1.1). The
// library would read one until its timeout and then answer 400, so such a request is answered
// before it reads.
bool HasNoBody(const httplib::Request& req) {
    static constexpr const char* kMethodsWithBody[] = {"POST", "PUT", "PATCH", "DELETE", "PRI"};
    const bool mayHaveBody = std::any_of(std::begin(kMethodsWithBody), std::end(kMethodsWithBody),
                                         [&](const char* m) { return req.method == m; });
    return mayHaveBody && !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding");
}

std::string RequestLine(const httplib::Request& req, const httplib::Response& res) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
            .count();
    return fmt::format("{} {} {} {} {}B {:.1f}ms", req.remote_addr, req.method, req.path,
                       res.status, res.body.size(), ms);
}

}  // namespace

LeaderboardServer::LeaderboardServer(Storage& storage, ServerOptions options)
    : storage_(storage),
      endpoints_(storage),
      options_(std::move(options)),
      http_(MakeServer(options_)),
      registrations_(std::max(1, options_.registrationsPerAddress), options_.registrationWindow) {
    http_->set_payload_max_length(limits::kMaxBodyBytes);
    // A request has fully arrived before a worker reads it; these only bound a TLS handshake
    // and a peer that stops reading its answer.
    http_->set_read_timeout(2);
    http_->set_write_timeout(2);
    // One request per connection: a connection kept open would hold its worker while it idles.
    http_->set_keep_alive_max_count(1);
    GateOptions gate;
    gate.workers = std::max(1, options_.threads);
    gate.perAddressCap = std::max(1, options_.connectionsPerAddress);
    gate.requestDeadline = options_.requestDeadline;
    gate.maxHeld = std::max(1, options_.maxWaitingConnections);
    gate.tls = !options_.certFile.empty();
    gate_ = std::make_unique<ConnectionGate>(gate, [this](int fd) { AnswerAndClose(*http_, fd); });
    http_->set_tcp_nodelay(true);  // small answers: waiting to fill a segment only adds latency
    http_->set_socket_options(ExclusivePort);
    Route();
}

LeaderboardServer::~LeaderboardServer() {
    Stop();
}

void LeaderboardServer::Answer(const leaderboard::Route& route, const httplib::Request& req,
                               httplib::Response& res) {
    Reply reply;
    // Each registration is a row kept for good: an address gets a bounded number per window.
    const bool registers = route.handler == &Endpoints::AddScore;
    if (registers && !registrations_.Reserve(req.remote_addr)) {
        res.status = 429;
        res.set_content("too many new identities from this address; try again later", kTextType);
        return;
    }
    try {
        reply = (endpoints_.*route.handler)(req.params);
    } catch (const std::exception& e) {
        Emit(fmt::format("error: {}: {}", route.path, e.what()));
        reply = {500, "storage unavailable"};
    }
    if (registers && reply.status != 200) registrations_.Cancel(req.remote_addr);
    res.status = reply.status;
    res.set_content(reply.body, kTextType);
}

// A bodiless request, answered at once: its route with the fields of its query (if any).
void LeaderboardServer::AnswerWithoutBody(const httplib::Request& req, httplib::Response& res) {
    for (const leaderboard::Route& route : Routes()) {
        if (req.method == "POST" && req.path == route.path) {
            Answer(route, req, res);
            return;
        }
    }
    res.status = 404;
    res.set_content(ReasonFor(404), kTextType);
}

void LeaderboardServer::Route() {
    for (const leaderboard::Route& route : Routes()) {
        http_->Post(route.path, [this, route](const httplib::Request& req, httplib::Response& res) {
            Answer(route, req, res);
        });
    }
    http_->Get("/health", [this](const httplib::Request&, httplib::Response& res) {
        const Reply reply = endpoints_.Health();
        res.status = reply.status;
        res.set_content(reply.body, kTextType);
    });
    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        requestStart = std::chrono::steady_clock::now();
        if (!HasNoBody(req)) return httplib::Server::HandlerResponse::Unhandled;
        AnswerWithoutBody(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(ReasonFor(res.status), kTextType);
    });
    if (options_.logRequests)
        http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            Emit(RequestLine(req, res));
        });
}

void LeaderboardServer::Bind() {
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
        if (port_ < 0) port_ = 0;
    } else if (http_->bind_to_port(options_.host, options_.port)) {
        port_ = options_.port;
    }
    if (port_ == 0)
        throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", options_.host,
                                             options_.port,
                                             WhyNotBound(options_.host, options_.port)));
    ListenSocket::Widen(*http_, kListenBacklog);
}

void LeaderboardServer::Run() {
    running_ = true;
    const int fd = ListenFd(*http_);
    gate_->Run(fd);
    ::close(fd);  // here, not in Stop: Stop may come from another thread while this still polls
}

void LeaderboardServer::Start() {
    Bind();
    thread_ = std::thread([this] { Run(); });
}

void LeaderboardServer::Stop() {
    if (port_ == 0) return;
    gate_->Stop();
    if (thread_.joinable()) thread_.join();
    // A worker may still be answering (and logging); its callbacks belong to the caller.
    gate_->Join();
    if (!running_) ::close(ListenFd(*http_));  // bound, never served
    port_ = 0;
}

void LeaderboardServer::Emit(std::string_view line) {
    std::lock_guard lock(logMutex_);
    if (options_.log)
        options_.log(line);
    else
        std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

std::string LeaderboardServer::baseUrl() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return fmt::format("{}://{}{}{}:{}", options_.certFile.empty() ? "http" : "https",
                       v6 ? "[" : "", options_.host, v6 ? "]" : "", port_);
}

bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.size() < 3 || h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    }
    const std::string p = text.substr(colon + 1);
    int value = -1;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || value < 0 || value > 65535)
        return false;
    host = std::move(h);
    port = value;
    return true;
}

}  // namespace quarrow::leaderboard
