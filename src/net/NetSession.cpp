// Lifecycle of the session: starting, the receive and send phases, connections coming and
// going, shutting down.
#include "net/NetSession.h"

#include "net/EnetTransport.h"
#include "net/NetSessionLinks.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

namespace quarrow {

namespace {
// Fallback wording, used by OnLinkClosed when neither a goodbye message nor the transport gave a
// reason. fromHost is true on a client, where the side that went away is the host. Unknown leaves
// the switch so that it shares the final "lost the connection" text with values outside the enum.
std::string ReasonFor(DisconnectCode code, bool fromHost) {
    switch (code) {
        case DisconnectCode::Left:
            return fromHost ? "The host left the game" : "The player left the session";
        case DisconnectCode::HostEnded:
            return "The host left the game";
        case DisconnectCode::Refused:
            return "Refused by the host";
        case DisconnectCode::ProtocolError:
            return "The other side could not understand us";
        case DisconnectCode::Unknown:
            break;
    }
    return fromHost ? "Lost the connection to the host" : "Lost the connection to the player";
}
}  // namespace

// Hooks both phases for the whole life of the object, not per session. The scene callback stays
// registered with the engine, so it holds only a weak pointer: once alive_ goes with this object,
// the lock fails and the callback does nothing.
NetSession::NetSession(Engine& engine, const NetModel& model, NetConfig config)
    : engine_(engine), model_(model), config_(config), alive_(std::make_shared<NetSession*>(this)) {
    receiveHook_ = engine_.AddHook(Phase::NetReceive, [this] { Receive(); });
    sendHook_ = engine_.AddHook(Phase::NetSend, [this] { SendPhase(); });
    std::weak_ptr<NetSession*> alive = alive_;
    engine_.OnSceneLoaded([alive](int index) {
        if (auto self = alive.lock()) (*self)->OnEngineSceneLoaded(index);
    });
}

// The session ends while the hooks and members still exist. The shutdown notice that EndSession
// queues goes with later_, as no receive phase follows.
NetSession::~NetSession() {
    EndSession(true);
    engine_.RemoveHook(receiveHook_);
    engine_.RemoveHook(sendHook_);
}

// ---------------------------------------------------------------- starting and stopping

bool NetSession::Begin(SessionMode mode, std::unique_ptr<Transport> transport, bool announce) {
    if (IsRunning()) {
        Log::Error("The network session is already running: shut it down first");
        return false;
    }
    mode_ = mode;
    // Receive compares this number to notice that a callback ended or restarted the session while
    // it was still walking the old one's events.
    ++generation_;
    transport_ = std::move(transport);
    relay_ = nullptr;
    sessionList_.clear();
    publishedName_.clear();
    stats_ = NetStats();
    nextSerial_ = 1;
    nextPeer_ = 1;
    sessionScene_.clear();
    ignoredWrites_ = std::make_shared<std::vector<std::uint64_t>>();
    // Needs mode_ set above, because IsServer reads it. The rules are built against a session
    // whose counters and names are already reset, but localPeer_ is assigned by the caller only
    // after Begin returns.
    rules_ = IsServer() ? model_.MakeRules(*this) : nullptr;
    if (announce) AnnounceStarted();
    return true;
}

// Queued rather than called, so that listeners hear of the start in the next receive phase, when
// the Start method has finished setting localPeer_.
void NetSession::AnnounceStarted() {
    Later([this] { ForEachListener([](NetListener& l) { l.OnNetworkStarted(); }); });
}

bool NetSession::StartSinglePlayer() {
    if (!Begin(SessionMode::SinglePlayer, nullptr)) return false;
    localPeer_ = kHostPeer;
    Log::Info("Network session started: single player");
    return true;
}

// Listens before Begin, so a failed start leaves the mode, the generation and the last run's
// counters untouched. The running check comes first of all, so a second start never opens a port.
bool NetSession::StartHost(std::unique_ptr<Transport> transport, std::string_view address) {
    if (IsRunning()) return Begin(SessionMode::Host, nullptr);  // logs the refusal
    if (transport) {
        transport->SetLimits(config_.maxReliablePacketBytes, config_.connectTimeoutMs,
                             config_.peerTimeoutMs);
        transport->SetAdmission(config_.maxPeersPerAddress, config_.handshakeTimeoutMs);
    }
    if (!transport || !transport->Listen(address)) {
        Log::Errorf("Could not host a session at {}", address);
        return false;
    }
    Begin(SessionMode::Host, std::move(transport));
    localPeer_ = kHostPeer;
    Log::Infof("Network session started: hosting at {}", address);
    return true;
}

// True means only that the attempt began. The outcome arrives later through Receive, as an
// admission or as OnConnectFailed.
bool NetSession::StartClient(std::unique_ptr<Transport> transport, std::string_view address) {
    if (IsRunning()) return Begin(SessionMode::Client, nullptr);
    if (transport)
        transport->SetLimits(config_.maxReliablePacketBytes, config_.connectTimeoutMs,
                             config_.peerTimeoutMs);
    if (!transport || !transport->Connect(address)) {
        Log::Errorf("Could not connect to {}: not an address", address);
        return false;
    }
    Begin(SessionMode::Client, std::move(transport));
    localPeer_ = kNoPeer;  // until the host admits us
    hostAddress_ = std::string(address);
    Log::Infof("Network session started: joining {}", address);
    return true;
}

bool NetSession::StartHost(std::uint16_t port) {
    const std::uint16_t p = port ? port : config_.defaultPort;
    return StartHost(CreateEnetTransport(EnetHostSlots(config_)), std::to_string(p));
}

bool NetSession::StartClient(std::string_view address) {
    std::string a(address);
    if (a.find(':') == std::string::npos) a += fmt::format(":{}", config_.defaultPort);
    return StartClient(CreateEnetTransport(1), a);
}

// Receive holds links and entities while it runs callbacks, and ending at once would free them
// under it. The session therefore still counts as running until that phase ends and sees the flag.
void NetSession::Shutdown() {
    if (!IsRunning()) return;
    if (receiving_) {  // a callback asked: finish this receive phase first
        shutdownRequested_ = true;
        return;
    }
    EndSession(true);
}

// Does nothing when no session runs, so repeated calls are harmless. notifyPeers is false when the
// connection has already failed or closed and there is nobody left to tell.
void NetSession::EndSession(bool notifyPeers) {
    if (!IsRunning()) return;
    if (mode_ == SessionMode::Host) LogRefusals();
    if (transport_) {
        // Queued messages go out before the close, so peers still get what was said last.
        for (auto& [id, link] : links_) FlushOutbox(*link);
        if (notifyPeers)
            transport_->Close(IsServer() ? DisconnectCode::HostEnded : DisconnectCode::Left);
        transport_->Flush();
    }
    // Every entity of the session goes with it, on this peer.
    std::vector<NetEntity*> all;
    // Copied first, because detach callbacks run game code that may change entities_. The map
    // itself is cleared only after the loop, so those callbacks can still look entities up.
    for (auto& [id, e] : entities_) all.push_back(e);
    for (NetEntity* e : all) {
        // Detach callbacks run while the entity still points at its session; the pointer is
        // cleared before the object is destroyed.
        RunDetached(*e);
        e->session_ = nullptr;
        engine_.Destroy(e->gameObject());
    }
    entities_.clear();
    links_.clear();
    tombstones_.clear();
    tombstoneOrder_.clear();
    localEvents_.clear();
    transport_.reset();
    relay_ = nullptr;
    sessionList_.clear();
    ++generation_;
    rules_.reset();
    mode_ = SessionMode::Off;
    localPeer_ = kNoPeer;
    awaitingScene_.clear();
    shutdownRequested_ = false;
    Log::Info("Network session shut down");
    // later_ is not cleared here, and Receive runs it without asking for a running session, so
    // this notice arrives even though the mode is now Off.
    Later([this] { ForEachListener([](NetListener& l) { l.OnNetworkShutdown(); }); });
}

// ---------------------------------------------------------------- phases

void NetSession::Receive() {
    // While this is set, Shutdown only leaves a request, which is honoured at the end of this
    // method.
    receiving_ = true;
    std::vector<std::function<void()>> calls;
    // Swapped out so that a callback may queue another one: it lands in the emptied later_ and
    // waits for the next phase instead of growing the vector being walked.
    calls.swap(later_);
    for (auto& fn : calls) fn();

    while (!localEvents_.empty() && IsRunning()) {
        std::unique_ptr<NetEvent> e = std::move(localEvents_.front());
        localEvents_.pop_front();
        Deliver(*e);
    }

    if (transport_) {
        // State packets are set aside until every inbox has been processed, so an entity created
        // by a reliable message of the same poll is known before its first update is read.
        std::vector<TransportEvent> events, unreliable;
        transport_->Poll(events);
        const int generation = generation_;
        for (const TransportEvent& ev : events) {
            if (generation_ != generation) break;  // the session ended (or restarted) on the way
            HandleTransport(ev, unreliable);
        }
        // These packets carry connection ids of the session that ended, and a restarted one could
        // have links under the same ids.
        if (generation_ != generation) unreliable.clear();
        // Processing an inbox can remove links, its own included, so the ids are copied and each
        // is looked up again before use.
        std::vector<ConnectionId> ids;
        for (auto& [id, link] : links_) ids.push_back(id);
        for (ConnectionId id : ids)
            if (PeerLink* link = Link(id)) ProcessInbox(*link);
        for (const TransportEvent& ev : unreliable)
            if (PeerLink* link = Link(ev.connection)) OnStatePacket(*link, ev.data);
        // Comes after the inboxes, so a hello that arrived in this very poll still counts.
        if (IsServer()) DropSilentLinks();
    }
    DriveRemoteTransforms();
    receiving_ = false;
    if (shutdownRequested_) EndSession(true);
}

void NetSession::SendPhase() {
    if (!IsRunning()) return;
    // A change callback may create or destroy entities: walk a copy.
    std::vector<std::pair<NetId, NetEntity*>> owned;
    for (auto& [id, e] : entities_)
        if (e->isOwner()) owned.emplace_back(id, e);
    // An earlier step may have destroyed this entity. Comparing the pointer with the map's entry
    // tells without touching the object.
    for (auto& [id, e] : owned)
        if (FindEntity(id) == e) StateAccess::ReadBoundTransforms(e->state());
    // Follows the transform reads, so this tick's movement is among the changes. Single player
    // goes no further than this.
    CollectChanges();
    if (!transport_) return;
    // With an interval of 3, ordinary states go out on frames 0, 3, 6 and so on; creations and
    // reliable messages go out on every tick.
    const bool stateRound = Frame() % config_.sendIntervalTicks == 0;
    for (auto& [id, link] : links_) {
        if (!link->admitted) continue;
        // Reliable states every tick and ahead of this tick's creations: what they say (a new
        // round, say) happened before anything created since the last send.
        SendReliableStates(*link);
        FlushCreations(*link);
        FlushOutbox(*link);
        if (stateRound) SendStates(*link);
    }
    transport_->Flush();
}

void NetSession::OnEngineSceneLoaded(int index) {
    (void)index;
    // Another scene finishing first does not count: the wait goes on until the active scene is the
    // one the session asked for.
    if (awaitingScene_.empty() || engine_.activeSceneName() != awaitingScene_) return;
    // Cleared as it is taken, so a later load of the same scene outside the session is not
    // reported again.
    const std::string scene = std::exchange(awaitingScene_, {});
    Later(
        [this, scene] { ForEachListener([&](NetListener& l) { l.OnSceneLoadLocalDone(scene); }); });
    if (IsClient())
        for (auto& [id, link] : links_) {
            Outbox(*link).SceneLoaded({scene});
            FlushOutbox(*link);
        }
}

// ---------------------------------------------------------------- connections

void NetSession::HandleTransport(const TransportEvent& ev,
                                 std::vector<TransportEvent>& unreliable) {
    using Type = TransportEvent::Type;
    switch (ev.type) {
        case Type::Connected:
            OnLinkOpened(ev.connection);
            break;
        case Type::Disconnected:
            OnLinkClosed(ev.connection, ev.code, ev.reason);
            break;
        case Type::ConnectFailed: {
            // Copied because a listener may start a new session, which overwrites hostAddress_.
            // EndSession runs before the listeners for the same reason: they find the session off
            // and can retry at once.
            const std::string address = hostAddress_;
            const std::string reason =
                ev.reason.empty() ? "No session answered at " + address : ev.reason;
            Log::Warningf("Could not connect to {}: {}", address, reason);
            EndSession(false);
            ForEachListener([&](NetListener& l) { l.OnConnectFailed(address, reason); });
            break;
        }
        case Type::Received: {
            PeerLink* link = Link(ev.connection);
            if (!link) break;
            // Reliable packets are taken before admission, since the hello itself comes that way.
            // State packets from a link not yet admitted are dropped.
            if (ev.channel == Channel::Reliable)
                OnReliablePacket(*link, ev.data);
            else if (link->admitted)
                unreliable.push_back(ev);
            break;
        }
        default:
            HandleRelayEvent(ev);
            break;
    }
}

// The client speaks first: it sends its hello as soon as the link opens, while the host only
// records the link and waits. The reference stays valid after the move, which transfers ownership
// of the link but not its address.
void NetSession::OnLinkOpened(ConnectionId id) {
    auto link = std::make_unique<PeerLink>();
    link->info.id = id;
    link->info.address = transport_->Address(id);
    PeerLink& l = *link;
    links_[id] = std::move(link);
    if (IsClient()) {
        l.info.peer = kHostPeer;
        Outbox(l).Hello({});
        FlushOutbox(l);
        transport_->Flush();
    }
}

// A link is silent only if it is not admitted, has nothing waiting in its inbox and is older than
// the limit. It is erased directly, without RemoveLink, because no listener was told of it and it
// owns no entities.
void NetSession::DropSilentLinks() {
    const auto now = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(config_.helloTimeoutMs);
    std::vector<ConnectionId> silent;
    for (auto& [id, link] : links_)
        if (!link->admitted && link->inbox.empty() && now - link->opened > limit)
            silent.push_back(id);
    for (ConnectionId id : silent) {
        ++stats_.silentConnections;
        Log::Warningf("Dropped a connection from {}: no hello within {} ms", Link(id)->info.address,
                      config_.helloTimeoutMs);
        transport_->DropNow(id, DisconnectCode::Refused);
        links_.erase(id);
    }
}

void NetSession::OnLinkClosed(ConnectionId id, DisconnectCode code, const std::string& why) {
    PeerLink* link = Link(id);
    if (!link) return;
    // The most specific reason wins: the peer's own goodbye, then the transport's text, then the
    // general wording for the code.
    std::string reason = !link->goodbye.empty() ? link->goodbye
                         : !why.empty()         ? why
                                                : ReasonFor(code, IsClient());
    if (IsClient() && relay_ && !link->admitted) {
        OnRelayJoinFailed(reason);  // refused by the host: back on the relay's list
        return;
    }
    if (IsClient()) {
        // EndSession frees the link, so what the listeners need is copied first. Whether it had
        // been admitted decides if they hear of a lost connection or of a failed attempt.
        const Connection info = link->info;
        const bool admitted = link->admitted;
        const std::string address = hostAddress_;
        Log::Warningf("Disconnected from the host: {}", reason);
        EndSession(false);
        if (admitted)
            ForEachListener([&](NetListener& l) { l.OnDisconnected(info, reason); });
        else
            ForEachListener([&](NetListener& l) { l.OnConnectFailed(address, reason); });
        return;
    }
    RemoveLink(id, reason);
}

// Erases the link before anything else, so that neither the destructions nor the listeners can
// still send to it. A link that was never admitted goes without a word, as nobody was told it had
// come.
void NetSession::RemoveLink(ConnectionId id, const std::string& reason) {
    auto it = links_.find(id);
    if (it == links_.end()) return;
    const Connection info = it->second->info;
    const bool admitted = it->second->admitted;
    links_.erase(it);
    if (!admitted) return;
    Log::Infof("Peer {} left: {}", info.peer, reason);
    // Its entities go everywhere; references to them now resolve to nothing.
    std::vector<NetEntity*> owned;
    // Gathered first, because DestroyEntity takes entries out of the map being walked.
    for (auto& [eid, e] : entities_)
        if (e->owner() == info.peer) owned.push_back(e);
    for (NetEntity* e : owned) DestroyEntity(*e, id);
    if (rules_) rules_->OnConnectionClosed(info);
    ForEachListener([&](NetListener& l) { l.OnDisconnected(info, reason); });
}

// The order in the outbox matters: the welcome gives the client its number, then comes the scene,
// and the existing entities are only linked here, to be sent by a later send phase. Numbers only
// go up, so a peer that leaves does not free its own for the next.
void NetSession::Admit(PeerLink& link) {
    link.admitted = true;
    link.info.peer = nextPeer_++;
    MessageWriter& out = Outbox(link);
    out.Welcome({link.info.peer});
    if (!sessionScene_.empty()) out.LoadScene({sessionScene_});
    for (auto& [id, e] : entities_)
        if (e->owner() != link.info.peer) AddLink(link, *e, false);
    Log::Infof("Peer {} joined from {}", link.info.peer, link.info.address);
    // A listener may disconnect this peer at once and free the link, so it gets a copy.
    const Connection info = link.info;
    ForEachListener([&](NetListener& l) { l.OnConnected(info); });
}

// The goodbye is flushed before the disconnect so that the peer can show the reason. The link is
// gone on return, so callers must not use their reference again.
void NetSession::Expel(PeerLink& link, DisconnectCode code, const std::string& reason) {
    const ConnectionId id = link.info.id;
    Log::Warningf("Refused peer {} ({}): {}", link.info.peer, link.info.address, reason);
    Outbox(link).Goodbye({code, reason});
    FlushOutbox(link);
    transport_->Disconnect(id, code);
    transport_->Flush();
    RemoveLink(id, reason);
}

void NetSession::Disconnect(ConnectionId id, const std::string& reason) {
    if (!IsServer()) {
        Log::Warning("Only the host disconnects peers");
        return;
    }
    // An id that is unknown or already gone is ignored.
    if (PeerLink* link = Link(id)) Expel(*link, DisconnectCode::Refused, reason);
}

NetSession::PeerLink* NetSession::Link(ConnectionId id) {
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.get();
}

std::vector<Connection> NetSession::connections() const {
    std::vector<Connection> out;
    for (const auto& [id, link] : links_)
        if (link->admitted) out.push_back(link->info);
    return out;
}

// The pointer leads into the link itself and dangles once that link is removed, so copy the value
// to keep it across callbacks.
const Connection* NetSession::FindConnection(ConnectionId id) const {
    auto it = links_.find(id);
    return it == links_.end() || !it->second->admitted ? nullptr : &it->second->info;
}

const Connection* NetSession::FindPeer(PeerId peer) const {
    for (const auto& [id, link] : links_)
        if (link->admitted && link->info.peer == peer) return &link->info;
    return nullptr;
}

// Silent when nothing was refused. EndSession calls it for a host, and the counters stay readable
// afterwards until the next Begin resets them.
void NetSession::LogRefusals() const {
    const NetStats& s = stats_;
    if (s.malformedPackets + s.refusedUpdates + s.refusedValues + s.refusedCreations +
            s.refusedDestructions + s.refusedEvents + s.protocolErrors + s.silentConnections ==
        0)
        return;
    Log::Warningf(
        "Refused from peers this session: {} malformed packets, {} updates, {} values, {} "
        "creations, {} destructions, {} events, {} protocol errors, {} silent connections",
        s.malformedPackets, s.refusedUpdates, s.refusedValues, s.refusedCreations,
        s.refusedDestructions, s.refusedEvents, s.protocolErrors, s.silentConnections);
}

// The session total counts every packet, while the log is thinned for each link: its packets 1, 2,
// 3, 1000, 2000 and so on get a line.
void NetSession::CountMalformed(const PeerLink& link, const std::string& why) {
    ++stats_.malformedPackets;
    stats_.lastMalformed = why;
    // A flood of them is counted, not logged line by line.
    if (++link.malformed <= 3 || link.malformed % 1000 == 0)
        Log::Warningf("Dropped a malformed packet from peer {} ({} so far): {}", link.info.peer,
                      link.malformed, why);
}

}  // namespace quarrow
