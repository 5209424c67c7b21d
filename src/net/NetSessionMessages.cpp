// The reliable channel: handshake, scene loads, creations and destructions (dispatched to the
// entity code), and events with the host's checks and forwarding.
#include "net/NetSessionLinks.h"
#include "net/RelayTransport.h"
#include "platform/core/Log.h"

namespace quarrow {

// Reads reliable packets into a per-link inbox, acts on them in order, and writes the messages
// that go the other way. OnReliablePacket decodes a packet whole or drops it whole; ProcessInbox
// later hands each message to ProcessMessage, which checks it against the role and the handshake
// before passing it on. A scene load stops the inbox until the scene is built. Outgoing messages
// go through Outbox, which puts waiting creations first, and FlushOutbox gives the bytes to the
// transport.
void NetSession::OnReliablePacket(PeerLink& link, const std::vector<std::uint8_t>& data) {
    if (data.size() > config_.maxReliablePacketBytes) {
        CountMalformed(link, "reliable packet too large");
        return;
    }
    std::vector<Message> messages;
    std::string error;
    if (!ReadMessages(data, model_, messages, error)) {
        CountMalformed(link, error);
        return;
    }
    for (Message& m : messages) {
        // The reason must be known when the disconnect that follows it is handled.
        if (auto* bye = std::get_if<GoodbyeMessage>(&m)) link.goodbye = bye->reason;
        link.inbox.push_back(std::move(m));
    }
}

// The link is looked up again by id for each message, because handling one may drop the
// connection. The generation check stops the loop if handling a message ended this session and
// another began.
void NetSession::ProcessInbox(PeerLink& link) {
    const ConnectionId id = link.info.id;
    const int generation = generation_;
    // A session scene load in progress holds everything after it until the scene is built, so
    // entities that follow land in the new scene.
    while (awaitingScene_.empty()) {
        PeerLink* l = Link(id);
        if (!l || l->inbox.empty() || generation_ != generation) return;
        Message m = std::move(l->inbox.front());
        l->inbox.pop_front();
        if (!ProcessMessage(*l, m)) return;
    }
}

// Returns false only when a scene load has begun and the rest of the inbox must wait. A refused
// message returns true, so the ones behind it still run.
bool NetSession::ProcessMessage(PeerLink& link, Message& m) {
    const bool host = IsServer();
    const auto refuse = [&](const char* what) {
        ++stats_.protocolErrors;
        Log::Warningf("Ignored {} from peer {}: not expected there", what, link.info.peer);
        return true;
    };
    if (auto* hello = std::get_if<HelloMessage>(&m)) {
        if (!host || link.admitted) return refuse("a hello");
        OnHello(link, *hello);
        return true;
    }
    if (auto* welcome = std::get_if<WelcomeMessage>(&m)) {
        if (host || link.admitted) return refuse("a welcome");
        OnWelcome(link, *welcome);
        return true;
    }
    if (auto* bye = std::get_if<GoodbyeMessage>(&m)) {
        link.goodbye = bye->reason;
        return true;
    }
    // Hello, welcome and goodbye are handled above this line; everything below may rely on an
    // admitted link.
    if (!link.admitted) return refuse("a message before the handshake");
    if (auto* load = std::get_if<LoadSceneMessage>(&m)) {
        if (host) return refuse("a scene load");
        OnLoadScene(link, *load);
        return awaitingScene_.empty();
    }
    if (auto* loaded = std::get_if<SceneLoadedMessage>(&m)) {
        if (!host) return refuse("a scene report");
        // Copied because a listener may end the connection, and the link with it, while later
        // listeners still need the details.
        const Connection info = link.info;
        ForEachListener([&](NetListener& l) { l.OnSceneLoadRemoteDone(info, loaded->scene); });
        return true;
    }
    if (auto* create = std::get_if<CreateMessage>(&m)) {
        OnCreateMessage(link, *create);
        return true;
    }
    if (auto* destroy = std::get_if<DestroyMessage>(&m)) {
        OnDestroyMessage(link, *destroy);
        return true;
    }
    if (auto* event = std::get_if<EventMessage>(&m)) OnEventMessage(link, *event);
    if (auto* update = std::get_if<UpdateMessage>(&m)) OnUpdateMessage(link, *update);
    return true;
}

void NetSession::OnHello(PeerLink& link, const HelloMessage& m) {
    if (m.protocol != kProtocolVersion) {
        Expel(link, DisconnectCode::Refused, "This game's version cannot join that session");
        return;
    }
    // In the lobby the roster bounds the players; a running game takes spectators instead.
    const bool spectator = InGame();
    int players = 0, spectators = 0;
    for (auto& [id, l] : links_)
        if (l->admitted) ++(l->spectator ? spectators : players);
    if (spectator ? spectators >= config_.maxSpectators : players >= config_.maxClients) {
        Expel(link, DisconnectCode::Refused, "The session is full");
        return;
    }
    if (nextPeer_ == kNoPeer) {
        Expel(link, DisconnectCode::Refused, "The session cannot take more players");
        return;
    }
    link.spectator = spectator;
    Admit(link);
}

void NetSession::OnWelcome(PeerLink& link, const WelcomeMessage& m) {
    link.admitted = true;
    localPeer_ = m.peer;
    Log::Infof("Joined the session as peer {}", m.peer);
    const Connection info = link.info;
    ForEachListener([&](NetListener& l) { l.OnConnected(info); });
}

void NetSession::OnLoadScene(PeerLink&, const LoadSceneMessage& m) {
    // Returning before awaitingScene_ is set keeps the inbox running; otherwise it would wait for
    // a scene that never gets built.
    if (engine_.SceneIndex(m.scene) < 0) {
        Log::Errorf("The host loaded the scene \"{}\", which this game does not have", m.scene);
        return;
    }
    sessionScene_ = m.scene;
    awaitingScene_ = m.scene;
    engine_.LoadScene(m.scene);
}

void NetSession::LoadScene(std::string_view name) {
    if (!IsRunning()) {
        Log::Warningf("Scene \"{}\" not loaded through the session: none is running", name);
        return;
    }
    if (!IsServer()) {
        Log::Warningf("Only the host loads scenes for the session (\"{}\" ignored)", name);
        return;
    }
    if (engine_.SceneIndex(name) < 0) {
        Log::Errorf("No scene named \"{}\"", name);
        return;
    }
    sessionScene_ = std::string(name);
    // Set before the load starts, so the host's own inbox is held in the same way as a client's.
    awaitingScene_ = sessionScene_;
    if (relay_) relay_->SetInGame(InGame());
    if (rules_) rules_->OnSceneLoad(sessionScene_);
    // What was created before the load reaches peers before it (the load ends it there).
    for (auto& [id, link] : links_)
        if (link->admitted) {
            FlushCreations(*link);
            Outbox(*link).LoadScene({sessionScene_});
        }
    engine_.LoadScene(name);
}

// ---------------------------------------------------------------- events

void NetSession::Send(const NetEvent& event) {
    if (!IsRunning() || !IsConnected()) {
        Log::Warningf("{} not sent: {}", event.name(),
                      IsRunning() ? "not yet admitted by the host" : "no session is running");
        return;
    }
    std::unique_ptr<NetEvent> copy = event.Clone();
    // Only the clone is cleaned and stamped; the caller's event stays as it was.
    CleanEventTexts(*copy);
    copy->raisedBy = localPeer_;
    for (auto& [id, link] : links_)
        if (link->admitted) Outbox(*link).Event(localPeer_, *copy);
    // Queued for local delivery rather than dispatched here, so listeners do not run inside the
    // sender's call. The host does not send an event back to its raiser, so this is the raiser's
    // only copy.
    localEvents_.push_back(std::move(copy));
}

void NetSession::OnEventMessage(PeerLink& link, EventMessage& m) {
    NetEvent& e = *m.event;
    if (!IsServer()) {
        e.raisedBy = m.raisedBy;
        Deliver(e);
        return;
    }
    // A client speaks only for itself, whatever the message claims.
    e.raisedBy = link.info.peer;
    const Verdict v = rules_ ? rules_->CheckEvent(link.info, e) : Verdict::Ok();
    if (v.action == Verdict::Drop) {
        ++stats_.refusedEvents;
        Log::Warningf("Dropped {} from peer {}: {}", e.name(), link.info.peer, v.reason);
        return;
    }
    if (v.action == Verdict::Disconnect) {
        ++stats_.refusedEvents;
        Expel(link, DisconnectCode::Refused, v.reason);
        return;
    }
    // Forwarded before local delivery, so anything the host's listeners send in response reaches
    // the peers after the event itself.
    for (auto& [id, other] : links_)
        if (other->admitted && other.get() != &link) Outbox(*other).Event(e.raisedBy, e);
    Deliver(e);
}

void NetSession::Deliver(NetEvent& event) {
    // Turns the entity ids in the event into objects of this peer. An id with no entity here
    // resolves to null, which listeners must expect.
    ResolveEventRefs(event, [this](NetId id) -> GameObject* {
        NetEntity* e = FindEntity(id);
        return e ? &e->gameObject() : nullptr;
    });
    ForEachListener([&](NetListener& l) { event.DispatchTo(l); });
}

// Every message is added through here, so a creation always precedes messages about its entity.
// Sending at more than half the limit leaves room for the next message: with a limit of 1000
// bytes, 500 may stay and 501 are sent first. The receiver drops larger packets whole.
MessageWriter& NetSession::Outbox(PeerLink& link) {
    if (link.pendingCreations > 0) FlushCreations(link);
    if (link.outbox.byteCount() > config_.maxReliablePacketBytes / 2) FlushOutbox(link);
    return link.outbox;
}

void NetSession::FlushOutbox(PeerLink& link) {
    // Without a transport the messages stay in the outbox.
    if (link.outbox.empty() || !transport_) return;
    const std::vector<std::uint8_t> bytes = link.outbox.Take();
    stats_.reliableBytesSent += bytes.size();
    transport_->Send(link.info.id, Channel::Reliable, bytes);
}

}  // namespace quarrow
