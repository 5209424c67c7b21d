#pragma once
// Base of components that hear the networking layer: the session's callbacks, and events
// (through NetEvent::DispatchTo, which the game's GlobalEventListener turns into typed handlers).
// A listener is heard while its object is active in the scene and it is enabled; the session
// finds listeners when it delivers, so there is nothing to register.
#include <string>
#include <vector>

#include "net/NetTypes.h"
#include "net/SessionInfo.h"
#include "platform/core/Component.h"

namespace quarrow {

// A link to another peer as the game sees it. Transient in callbacks: copy what you keep.
struct Connection {
    ConnectionId id = kNoConnection;
    PeerId peer = kNoPeer;
    std::string address;
};

class NetListener : public Component {
public:
    // The session has started (single player, host listening, or client connecting). Through
    // the relay: once the relay has accepted this peer.
    virtual void OnNetworkStarted() {}
    // The session has stopped (Shutdown, or the host went away).
    virtual void OnNetworkShutdown() {}
    // On a client: to its host. On the host: each client, once it has been admitted.
    virtual void OnConnected(const Connection&) {}
    // A client could not join: nobody answered, the relay or the host refused (the reason says
    // why, in words for the player: "The session is full", "The session no longer exists").
    // Through the relay a refused client stays connected to it and keeps receiving the list;
    // an unreachable relay (also for a host) ends the session after this. On a host through
    // the relay: the relay would not list its session (the session goes on, unlisted).
    virtual void OnConnectFailed(const std::string& /*address*/, const std::string& /*reason*/) {}
    // A connection ended: on the host a client left; on a client the host went away ("The host
    // left the game") and the session has shut down.
    virtual void OnDisconnected(const Connection&, const std::string& /*reason*/) {}
    // A client through the relay (not yet in a session): the relay's whole list of open
    // sessions, in its order, after every change (also when it becomes empty).
    virtual void OnSessionListChanged(const std::vector<SessionInfo>& /*sessions*/) {}
    // On a host through the relay: the relay went away, and with it every relayed player and the
    // session's listing; this peer plays on alone.
    virtual void OnRelayLost(const std::string& /*reason*/) {}
    // A scene loaded through the session has finished loading on this peer.
    virtual void OnSceneLoadLocalDone(const std::string& /*scene*/) {}
    // On the host: a client reports that it has loaded the session's scene.
    virtual void OnSceneLoadRemoteDone(const Connection&, const std::string& /*scene*/) {}
};

}  // namespace quarrow
