#pragma once
// Asynchronous HTTP form posts through libcurl's multi interface. Nothing blocks: Poll() moves
// every transfer on and runs the callbacks of the finished ones on the calling thread, so in
// the game every completion arrives on the main loop (EngineHttp polls once per tick).
//
// A transport failure (no connection, timeout, TLS, a body past the size limit) is told apart
// from a response: any answer from the server, whatever its status, is a response.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/http/FormEncoding.h"

namespace quarrow {
class Engine;
}

namespace quarrow::http {

struct Response {
    bool transportFailed = false;
    std::string error;  // what went wrong, when transportFailed
    long status = 0;    // the HTTP status, when a response came
    std::string body;
};

using Callback = std::function<void(const Response&)>;
using RequestId = std::uint64_t;

struct ClientLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxBodyBytes = 1 << 20;  // a longer answer is a failure, not a truncated text
};

class HttpClient {
public:
    explicit HttpClient(ClientLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a POST of the URL-encoded form; done runs from a later Poll, exactly once, unless
    // the request is cancelled first.
    RequestId PostForm(const std::string& url, const Form& form, Callback done);
    // Abandons a request: its callback never runs. Unknown or finished ids are ignored.
    void Cancel(RequestId id);
    // Moves transfers on and delivers finished ones. Callbacks may post and cancel.
    void Poll();
    // Sleeps until a transfer has something to do or the timeout passes (idle loops, tests).
    void Wait(std::chrono::milliseconds timeout);
    std::size_t pending() const { return transfers_.size(); }

    // Expires when the client is destroyed, so handles that outlive it do nothing.
    std::weak_ptr<void> lifetime() const { return alive_; }

    struct Transfer;  // one request's curl handle, callback and body (internal)

private:
    void Finish(RequestId id, int curlCode);

    ClientLimits limits_;
    void* multi_;  // CURLM*
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    RequestId nextId_ = 1;
    std::shared_ptr<void> alive_;
};

// Requests that belong to one owner (a screen): all are abandoned when the group goes, so a
// callback never reaches an owner that is gone.
class RequestGroup {
public:
    RequestGroup() = default;
    ~RequestGroup() { CancelAll(); }
    RequestGroup(const RequestGroup&) = delete;
    RequestGroup& operator=(const RequestGroup&) = delete;

    void PostForm(HttpClient& client, const std::string& url, const Form& form, Callback done);
    void CancelAll();
    std::size_t inFlight() const { return ids_->size(); }

private:
    HttpClient* client_ = nullptr;
    std::weak_ptr<void> clientAlive_;
    // Shared with the wrapped callbacks, which remove their own id when they run.
    std::shared_ptr<std::set<RequestId>> ids_ = std::make_shared<std::set<RequestId>>();
};

// The engine's client, created on first use and polled at the start of every tick
// (Phase::NetReceive), so completions run on the main loop before components update.
HttpClient& EngineHttp(Engine& engine);

}  // namespace quarrow::http
