// The session through the relay: hosting a published session, the session list, joining.
#include <fmt/format.h>

#include "net/NetSessionLinks.h"
#include "platform/core/Log.h"

namespace quarrow {

std::string NetSession::RelayAddressFor(std::string_view setting) const {
    if (setting.empty()) return fmt::format("127.0.0.1:{}", config_.relayPort);
    std::string a(setting);
    if (a.find(':') == std::string::npos) a += fmt::format(":{}", config_.relayPort);
    return a;
}

bool NetSession::StartRelayHost(std::string_view relayAddress) {
    Log::Errorf("Could not host through the relay at {}: not available yet",
                RelayAddressFor(relayAddress));
    return false;
}

void NetSession::PublishSession(std::string_view name) {
    publishedName_ = std::string(name);
}

bool NetSession::StartRelayClient(std::string_view relayAddress) {
    Log::Errorf("Could not reach the relay at {}: not available yet",
                RelayAddressFor(relayAddress));
    return false;
}

bool NetSession::JoinSession(std::uint32_t) {
    return false;
}

}  // namespace quarrow
