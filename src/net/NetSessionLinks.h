#pragma once
// Private to the session's sources: what the session keeps per connection and per entity on a
// connection. Lifetime: a PeerLink lives from the transport's Connected to its disconnect; an
// EntityLink from the entity's attachment (or the peer's admission) until either goes.
#include <chrono>
#include <deque>
#include <map>
#include <vector>

#include "net/NetSession.h"

namespace quarrow {

struct NetSession::EntityLink {
    NetEntity* entity = nullptr;
    bool created = false;   // its creation has been put in the reliable stream
    bool fresh = true;      // created while this peer was connected (not a catch-up)
    bool reliable = false;  // its updates go in the reliable stream (NetModel::SendsReliably)
    std::vector<std::uint64_t> dirty;     // changed, not yet sent (or sent in a lost packet)
    std::vector<std::uint64_t> inFlight;  // sent, not yet acknowledged
    std::vector<std::uint32_t> lastSent;  // sequence of the newest packet carrying each property

    bool anyDirty() const {
        for (std::uint64_t w : dirty)
            if (w) return true;
        return false;
    }
};

struct NetSession::PeerLink {
    Connection info;
    bool admitted = false;
    std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
    bool spectator = false;  // admitted while a game was running
    std::string goodbye;     // the reason it gave before disconnecting
    MessageWriter outbox;
    int pendingCreations = 0;
    std::deque<Message> inbox;  // decoded, waiting while a scene load is under way
    ReceiveWindow received;
    bool owesAck = false;
    SentLog sent;
    std::map<NetId, EntityLink> entities;  // what this peer receives from us, by id
    NetId cursor;                          // where the last state round stopped
    bool loggedRefusedUpdate = false;
    mutable int malformed = 0;  // packets dropped whole from this peer
};

template <typename Fn>
void NetSession::ForEachListener(Fn&& fn) {
    for (NetListener* l : engine_.FindComponents<NetListener>())
        if (l->enabled) fn(*l);
}

}  // namespace quarrow
