/*
 * Builds the default session operations over a relay and decides which relay address they use. The
 * engine keeps one SessionLink, made on the first request, and both start functions ask
 * RelayAddress anew at each call, so an override or a changed setting counts from the next start.
 * CheckRelayAddress judges the form of an address without contacting it.
 */
#include "session/SessionLink.h"

#include <charconv>

#include "net/NetSession.h"
#include "platform/settings/SettingsStore.h"
#include "relay/EmbeddedRelay.h"

namespace quarrow {
namespace {

// Through the relay. With no relay address a host runs its own, on every interface at the
// relay port, for friends on the same network; when that port is taken another relay on this
// machine serves (a second host here, or a quarrow-relay), reached on loopback as well.
SessionLink RelayLink(Engine& engine) {
    SessionLink link;
    // std::function needs copyable captures, so the unique_ptr sits in a shared_ptr: copies of the
    // link share one relay, which is kept for later hostings.
    auto ownRelay = std::make_shared<std::unique_ptr<EmbeddedRelay>>();
    link.startHost = [&engine, ownRelay](NetSession& net) {
        const std::string address = RelayAddress(engine);
        if (address.empty() && !*ownRelay)
            *ownRelay = StartEmbeddedRelay("*:" + std::to_string(net.config().relayPort));
        return net.StartRelayHost(address);
    };
    link.startClient = [&engine](NetSession& net) {
        return net.StartRelayClient(RelayAddress(engine));
    };
    link.publish = [](NetSession& net, const std::string& name) { net.PublishSession(name); };
    link.join = [](NetSession& net, const SessionInfo& s) { return net.JoinSession(s.id); };
    return link;
}

}  // namespace

SessionLink& SessionLink::Of(Engine& engine) {
    if (SessionLink* l = engine.Get<SessionLink>()) return *l;
    return engine.Provide(std::make_unique<SessionLink>(RelayLink(engine)));
}

std::string RelayAddress(Engine& engine) {
    // An override counts even when its text is empty, so "" can replace a saved address.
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
    // The last colon splits off the port: [::1]:27961 gives [::1] and 27961, while ::1:27961
    // leaves ::1, refused for its missing brackets.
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
    // The number must use up the whole text: 80x stops early, a value too big for int sets ec, and
    // 70000 parses but is out of range.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
        value > 65535)
        return fail("the relay's port must be a number from 1 to 65535");
    return true;
}

}  // namespace quarrow
