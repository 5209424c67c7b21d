// The session through the relay: hosting a published session, the session list, joining.
#include <fmt/format.h>

#include "net/NetSessionLinks.h"
#include "net/RelayTransport.h"
#include "platform/core/Log.h"

namespace quarrow {

// Runs the session over a relay, for a host that publishes a session and for a client that picks
// one from a list. StartRelayHost and StartRelayClient open the transport and begin the session,
// but listeners hear of the start only when HandleRelayEvent sees the relay accept. After that a
// host calls PublishSession and a client JoinSession, each of which needs relay_ set. A failed
// join leaves the client's session running, so it can try another.
std::string NetSession::RelayAddressFor(std::string_view setting) const {
    if (setting.empty()) return fmt::format("127.0.0.1:{}", config_.relayPort);
    std::string a(setting);
    // Any colon counts as a port already given: with relayPort 7000, "myrelay" becomes
    // "myrelay:7000" while "myrelay:9000" stays as it is.
    if (a.find(':') == std::string::npos) a += fmt::format(":{}", config_.relayPort);
    return a;
}

// The scene with index 0 is the lobby, and having no session scene counts as being there too.
// OnHello uses this to choose between admitting a player and a spectator.
bool NetSession::InGame() const {
    return !sessionScene_.empty() && engine_.SceneIndex(sessionScene_) != 0;
}

bool NetSession::StartRelayHost(std::string_view relayAddress) {
    const std::string address = RelayAddressFor(relayAddress);
    if (IsRunning()) return Begin(SessionMode::Host, nullptr);  // logs the refusal
    auto transport = std::make_unique<RelayTransport>(RelayRole::Host);
    transport->SetLimits(config_.maxReliablePacketBytes, config_.connectTimeoutMs,
                         config_.peerTimeoutMs);
    // Fails before Begin is called, so a bad address leaves no session behind.
    if (!transport->Listen(address)) {
        Log::Errorf("Could not host through the relay at {}: not an address", address);
        return false;
    }
    // The raw pointer is taken before ownership moves into Begin. It only views the transport and
    // must not be used once the session has let that go.
    RelayTransport* relay = transport.get();
    Begin(SessionMode::Host, std::move(transport), false);  // started once the relay accepts
    relay_ = relay;
    // The host knows its number at once; a client starts with kNoPeer and gets its number from the
    // welcome.
    localPeer_ = kHostPeer;
    hostAddress_ = address;
    Log::Infof("Network session started: hosting through the relay at {}", address);
    return true;
}

void NetSession::PublishSession(std::string_view name) {
    if (!IsServer() || !relay_) {
        Log::Warning("Only a host through the relay publishes its session");
        return;
    }
    const std::string clean = CleanSessionName(name);
    // Checked after cleaning, because a name may have nothing usable left once it is cleaned.
    if (!ValidSessionName(clean)) {
        Log::Warning("A session needs a name to be listed");
        return;
    }
    publishedName_ = clean;
    // The host takes a place too: with maxClients 3 the relay is told 4.
    relay_->Publish(clean, config_.maxClients + 1);
    relay_->SetInGame(InGame());
}

bool NetSession::StartRelayClient(std::string_view relayAddress) {
    const std::string address = RelayAddressFor(relayAddress);
    if (IsRunning()) return Begin(SessionMode::Client, nullptr);
    auto transport = std::make_unique<RelayTransport>(RelayRole::Player);
    transport->SetLimits(config_.maxReliablePacketBytes, config_.connectTimeoutMs,
                         config_.peerTimeoutMs);
    if (!transport->Connect(address)) {
        Log::Errorf("Could not reach the relay at {}: not an address", address);
        return false;
    }
    RelayTransport* relay = transport.get();
    Begin(SessionMode::Client, std::move(transport), false);
    relay_ = relay;
    localPeer_ = kNoPeer;
    hostAddress_ = address;
    Log::Infof("Network session started: looking for sessions at the relay {}", address);
    return true;
}

bool NetSession::JoinSession(std::uint32_t sessionId) {
    if (!IsClient() || !relay_) {
        Log::Warning("Only a client through the relay joins a listed session");
        return false;
    }
    // A client has at most one link, the host's. joining() covers the time after the request while
    // that link does not exist yet.
    if (!links_.empty() || relay_->joining()) {
        Log::Warning("Already joining a session");
        return false;
    }
    if (!relay_->Join(sessionId)) {
        Log::Warning("The relay has not accepted this peer yet");
        return false;
    }
    Log::Infof("Joining session {} through the relay", sessionId);
    return true;
}

void NetSession::HandleRelayEvent(const TransportEvent& ev) {
    using Type = TransportEvent::Type;
    switch (ev.type) {
        case Type::RelayReady:
            Log::Infof("The relay at {} accepted us", hostAddress_);
            ForEachListener([](NetListener& l) { l.OnNetworkStarted(); });
            break;
        case Type::Published:
            Log::Infof("The relay lists the session \"{}\"", publishedName_);
            break;
        case Type::PublishRefused: {
            Log::Errorf("The relay would not list the session \"{}\": {}", publishedName_,
                        ev.reason);
            // Copied because a listener may react by starting another session, which overwrites
            // hostAddress_ while later listeners are still being told.
            const std::string address = hostAddress_;
            ForEachListener([&](NetListener& l) { l.OnConnectFailed(address, ev.reason); });
            break;
        }
        case Type::SessionList:
            if (!relay_) break;
            sessionList_ = relay_->sessions();
            // The stored list is always refreshed, but listeners are told only while this peer has
            // no link, when the list still offers a choice.
            if (links_.empty())
                ForEachListener([&](NetListener& l) { l.OnSessionListChanged(sessionList_); });
            break;
        case Type::JoinRefused:
            OnRelayJoinFailed(ev.reason);
            break;
        case Type::RelayLost:
            Log::Errorf("Lost the relay at {}: {}", hostAddress_, ev.reason);
            // A client without the relay has no way to its host, so its session ends. A host's
            // session goes on, and its listeners decide what to do.
            if (IsClient()) {
                EndSession(false);
                break;
            }
            ForEachListener([&](NetListener& l) { l.OnRelayLost(ev.reason); });
            break;
        default:
            break;
    }
}

void NetSession::OnRelayJoinFailed(const std::string& reason) {
    // Cleared before the listeners run, so one of them may call JoinSession again at once; it
    // refuses while a link remains.
    links_.clear();  // at most the host's link, never admitted
    const std::string address = hostAddress_;
    Log::Warningf("Could not join the session: {}", reason);
    ForEachListener([&](NetListener& l) { l.OnConnectFailed(address, reason); });
}

}  // namespace quarrow
