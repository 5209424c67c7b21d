#include "relay/EmbeddedRelay.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "relay/Relay.h"

namespace quarrow {

namespace {

// The game's Log is the main loop's; the relay's thread writes its few lines straight to
// stderr (one fprintf each, which stdio keeps whole).
void WriteFromThread(LogLevel level, const std::string& line) {
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

class ThreadRelay final : public EmbeddedRelay {
public:
    explicit ThreadRelay(RelayLimits limits) : relay_(limits, WriteFromThread) {}

    bool Start(std::string_view address) {
        if (!relay_.Listen(address)) return false;
        port_ = relay_.port();
        // From here on only the thread touches the relay, until it is joined.
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    ~ThreadRelay() override {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        relay_.Close();
    }

    std::uint16_t port() const override { return port_; }

    RelayStats stats() const override {
        std::lock_guard lock(mutex_);
        return stats_;
    }

private:
    void Run() {
        relay_.Serve([this] {
            std::lock_guard lock(mutex_);
            stats_ = relay_.stats();
            return stop_.load();
        });
    }

    Relay relay_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    RelayStats stats_;
};

}  // namespace

std::unique_ptr<EmbeddedRelay> StartEmbeddedRelay(std::string_view listenAddress,
                                                  RelayLimits limits) {
    auto relay = std::make_unique<ThreadRelay>(limits);
    if (!relay->Start(listenAddress)) return nullptr;
    return relay;
}

}  // namespace quarrow
