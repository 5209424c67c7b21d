#include "relay/Relay.h"

namespace quarrow {

struct Relay::Impl {
    RelayLimits limits;
    LogSink log;
    RelayStats stats;
};

Relay::Relay(RelayLimits limits, LogSink log) : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    impl_->log = std::move(log);
}

Relay::~Relay() = default;

bool Relay::Listen(std::string_view) {
    return false;
}
std::uint16_t Relay::port() const {
    return 0;
}
void Relay::Service(std::uint32_t) {}
void Relay::Close() {}
const RelayStats& Relay::stats() const {
    return impl_->stats;
}
std::vector<SessionInfo> Relay::Sessions() const {
    return {};
}

}  // namespace quarrow
