#include "session/SessionLink.h"

#include <charconv>

#include "net/NetSession.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {
namespace {

// Until the relay link is in this tree a host listens on the default port itself; a client has
// no list to look in.
SessionLink DirectLink() {
    SessionLink link;
    link.startHost = [](NetSession& net) { return net.StartHost(std::uint16_t(0)); };
    link.startClient = [](NetSession&) {
        Log::Error("Looking for sessions needs the relay link, which this build lacks");
        return false;
    };
    link.publish = [](NetSession&, const std::string&) {};
    link.join = [](NetSession&, const SessionInfo&) { return false; };
    return link;
}

}  // namespace

SessionLink& SessionLink::Of(Engine& engine) {
    if (SessionLink* l = engine.Get<SessionLink>()) return *l;
    return engine.Provide(std::make_unique<SessionLink>(DirectLink()));
}

std::string RelayAddress(Engine& engine) {
    if (const RelayOverride* o = engine.Get<RelayOverride>(); o && o->address) return *o->address;
    return engine.settings().GetString("relayAddress");
}

void OverrideRelayAddress(Engine& engine, std::string address) {
    RelayOverride* o = engine.Get<RelayOverride>();
    if (!o) o = &engine.Provide(std::make_unique<RelayOverride>());
    o->address = std::move(address);
}

bool CheckRelayAddress(const std::string& address, std::string* why) {
    const auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return fail("a relay address is HOST:PORT, for example 127.0.0.1:27961");
    std::string host = address.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return fail("an IPv6 host goes in brackets: [::1]:PORT");
    } else if (host.find(':') != std::string::npos) {
        return fail("an IPv6 host goes in brackets: [::1]:PORT");
    }
    const std::string port = address.substr(colon + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
        value > 65535)
        return fail("the relay's port must be a number from 1 to 65535");
    return true;
}

}  // namespace quarrow
