#pragma once
// How this program reaches other players: the session menu starts hosting, starts looking for
// sessions, publishes its session and joins one through these. The game goes through a relay
// (the "relayAddress" setting, or --relay for one run); tests put their own network here. An
// Engine service.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "session/SessionListing.h"

namespace quarrow {

class NetSession;

struct SessionLink {
    std::function<bool(NetSession&)> startHost;
    std::function<bool(NetSession&)> startClient;
    std::function<void(NetSession&, const std::string& name)> publish;
    std::function<bool(NetSession&, const SessionInfo&)> join;

    // The engine's link; the relay's when none was provided.
    static SessionLink& Of(Engine& engine);
};

// The relay this run uses: --relay for this run, else the "relayAddress" setting ("" for the
// relay a host starts in-process, which clients look for on this machine).
struct RelayOverride {
    std::optional<std::string> address;
};
std::string RelayAddress(Engine& engine);
void OverrideRelayAddress(Engine& engine, std::string address);

// "host:port" or "[v6]:port" with a port of 1-65535; false with the reason otherwise.
bool CheckRelayAddress(const std::string& address, std::string* why);

}  // namespace quarrow
