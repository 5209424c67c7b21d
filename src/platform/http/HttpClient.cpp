/*
 * Runs HTTP form posts on a libcurl multi handle and reports each result through a callback.
 * PostForm sets up an easy handle tagged with its request id; Poll drives the transfers, gathers
 * the finished ids and hands them to Finish, which takes the transfer out of the map before
 * calling back. RequestGroup wraps callbacks to keep track of its own ids and cancel them
 * together, and EngineHttp ties one client to the engine's tick.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <cassert>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace quarrow::http {

// Curl holds raw pointers to this object and to its error buffer, so it stays at one heap address
// until the easy handle has been cleaned up.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    Callback done;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A chunk is taken whole or refused whole. With a limit of 1000 bytes and 900 stored, 100 more fit
// exactly, while 101 abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

HttpClient::HttpClient(ClientLimits limits)
    : limits_(limits), multi_(nullptr), alive_(std::make_shared<int>(0)) {
    GlobalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
    // goes last. Callbacks of requests still pending do not run.
    for (auto& [id, t] : transfers_) {
        curl_multi_remove_handle(Multi(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(Multi(multi_));
}

RequestId HttpClient::PostForm(const std::string& url, const Form& form, Callback done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->maxBody = limits_.maxBodyBytes;
    CURL* e = t->easy = curl_easy_init();
    const RequestId id = nextId_++;
    const std::string body = EncodeForm(form);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The size must be set before COPYPOSTFIELDS, which uses it to know how much to copy. Curl
    // needs its own copy because body is gone once this method returns.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(limits_.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(limits_.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Quarrow/" QUARROW_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    // The id travels with the handle, so Poll can get from a curl message back to the map entry.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(std::uintptr_t(id)));
    curl_multi_add_handle(Multi(multi_), e);
    transfers_.emplace(id, std::move(t));
    return id;
}

void HttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(Multi(multi_), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    transfers_.erase(it);
}

void HttpClient::Poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    // Collect first: a callback may post or cancel, which must not disturb the message queue.
    std::vector<std::pair<RequestId, int>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        // Only the id and the result are kept, because the message belongs to curl and does not
        // survive the curl_multi_remove_handle call in Finish.
        finished.emplace_back(RequestId(reinterpret_cast<std::uintptr_t>(priv)), msg->data.result);
    }
    for (auto [id, code] : finished) Finish(id, code);
}

void HttpClient::Finish(RequestId id, int curlCode) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;  // cancelled by an earlier callback of this poll
    // Ownership leaves the map before the callback runs, so cancelling this same id from inside
    // the callback finds nothing and the handle is freed once.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(Multi(multi_), t->easy);

    Response r;
    if (curlCode != CURLE_OK) {
        r.transportFailed = true;
        // For a refused body curl reports only a write error, so the flag supplies the real
        // reason.
        if (t->tooLarge)
            r.error = fmt::format("response larger than {} bytes", t->maxBody);
        else
            r.error = t->error[0] ? t->error : curl_easy_strerror(CURLcode(curlCode));
    } else {
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t->body);
    }
    curl_easy_cleanup(t->easy);
    if (t->done) t->done(r);
}

void HttpClient::Wait(std::chrono::milliseconds timeout) {
    if (transfers_.empty()) return;
    int events = 0;
    // This only waits; data moves and callbacks run in the next Poll. New activity ends the wait
    // early.
    curl_multi_poll(Multi(multi_), nullptr, 0, int(timeout.count()), &events);
}

// ---------------------------------------------------------------- RequestGroup

void RequestGroup::PostForm(HttpClient& client, const std::string& url, const Form& form,
                            Callback done) {
    // Ids are unique only within one client, each counting from 1, so ids from two live clients
    // would collide in ids_.
    assert((!client_ || client_ == &client || clientAlive_.expired()) &&
           "a RequestGroup posts through one client");
    client_ = &client;
    clientAlive_ = client.lifetime();
    // The id is known only after posting; the callback cannot run before the next Poll.
    auto ids = ids_;
    auto slot = std::make_shared<RequestId>(0);
    *slot = client.PostForm(url, form, [ids, slot, done = std::move(done)](const Response& r) {
        // The id goes first, so inFlight() no longer counts this request when done runs. The set
        // is reached through the captured pointer, not through the group, which done may therefore
        // destroy.
        ids->erase(*slot);
        if (done) done(r);
    });
    ids_->insert(*slot);
}

// Cancel does not run the wrapped callbacks, so ids_ is not changed by them during the loop and is
// emptied afterwards. A destroyed client has already dropped its transfers, which leaves only the
// ids to clear.
void RequestGroup::CancelAll() {
    if (client_ && !clientAlive_.expired())
        for (RequestId id : *ids_) client_->Cancel(id);
    ids_->clear();
}

// ---------------------------------------------------------------- the engine's client

HttpClient& EngineHttp(Engine& engine) {
    // Returning the existing client also avoids a second hook, which would poll twice per tick.
    if (HttpClient* c = engine.Get<HttpClient>()) return *c;
    HttpClient& client = engine.Provide(std::make_unique<HttpClient>());
    engine.AddHook(Phase::NetReceive, [&client] { client.Poll(); });
    return client;
}

}  // namespace quarrow::http
