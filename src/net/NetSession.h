#pragma once
// The network session of one Engine: single player, host or client. It creates and destroys
// entities, replicates their states, delivers events, loads scenes on every peer, and checks
// what clients send. Attach one per Engine:
//
//   auto& net = engine.Provide(std::make_unique<NetSession>(engine, GameNetModel()));
//   net.StartHost(27960);            // or StartClient("10.0.0.2:27960"), StartSinglePlayer()
//
// Online play goes through a relay (quarrow-relay, or the one a host runs in-process, see
// relay/EmbeddedRelay.h): the host publishes a named session there, clients receive the list
// of sessions and join one by its id, and the relay forwards packets both ways.
//
//   net.StartRelayHost("203.0.113.5:27961");  net.PublishSession("Friday");
//   net.StartRelayClient("203.0.113.5:27961");  ... net.JoinSession(net.sessionList()[0].id);
//
// Everything runs on the main loop: the session receives in Phase::NetReceive (callbacks,
// events, creations, state updates) and sends in Phase::NetSend. Single player is a host
// without clients and runs the same code.
//
// Index: modes and roles | scenes | entities | events | connections | internals
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/AckTracker.h"
#include "net/Messages.h"
#include "net/NetConfig.h"
#include "net/NetEntity.h"
#include "net/NetEvent.h"
#include "net/NetListener.h"
#include "net/NetModel.h"
#include "net/SessionInfo.h"
#include "net/StatePackets.h"
#include "net/Transport.h"
#include "platform/core/Engine.h"

namespace quarrow {

// Counters for tests, logs and benchmarks. Per session run (reset by every Start).
struct NetStats {
    int malformedPackets = 0;     // dropped whole: truncated, oversized, out of range, unknown
    std::string lastMalformed;    // why the last one was dropped
    int refusedUpdates = 0;       // state updates from a peer that does not own the entity
    int refusedValues = 0;        // values that are not finite numbers
    int refusedCreations = 0;     // entities a client may not create
    int refusedDestructions = 0;  // destructions by a peer that does not own the entity
    int refusedEvents = 0;        // events the rules dropped
    int protocolErrors = 0;       // messages a peer in its role may not send
    int silentConnections = 0;    // host: dropped for sending no hello in time
    std::uint64_t statePacketsSent = 0;
    std::uint64_t stateBitsSent = 0;    // state packet payload (our headers and updates)
    std::uint64_t stateUpdateBits = 0;  // of which entity updates (ids, numbers, values)
    std::uint64_t stateFormatBits = 0;  // the least the format allows: numbers and values only
    std::uint64_t reliableBytesSent = 0;
};

class NetSession {
public:
    NetSession(Engine& engine, const NetModel& model, NetConfig config = {});
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // ------------------------------------------------------------ modes and roles
    bool StartSinglePlayer();
    // Listens at address ("port" or "ip:port" for ENet, any name for the in-memory network).
    bool StartHost(std::unique_ptr<Transport> transport, std::string_view address);
    bool StartClient(std::unique_ptr<Transport> transport, std::string_view address);
    // ENet on every interface; port 0 takes the configured default.
    bool StartHost(std::uint16_t port = 0);
    bool StartClient(std::string_view address);
    // Leaves the session: clients are told, every entity of the session is destroyed here.
    void Shutdown();

    // ------------------------------------------------------------ through the relay
    // relayAddress: "ip:port" or "name:port"; without a port the configured relayPort; empty:
    // this machine's loopback (where the host's own relay listens by default).
    //
    // Host through the relay. OnNetworkStarted follows once the relay has accepted this peer;
    // an unreachable relay reports OnConnectFailed(address, reason) and shuts the session down.
    // Clients that join arrive as usual (Hello, Welcome, OnConnected), and the host's checks run
    // unchanged. False (nothing started) when the address is not one or a session is running.
    bool StartRelayHost(std::string_view relayAddress);
    // Host: the relay lists this session under name (made ASCII, cut to kMaxSessionNameLength).
    // Called before the relay has accepted us it is published then; called again it renames.
    // From then on the listed players, lobby or game (a session scene other than the menu) and
    // fullness follow the session by themselves. A relay that will not list it (too many
    // sessions, say) reports OnConnectFailed(relay address, its reason).
    void PublishSession(std::string_view name);
    // Client through the relay: OnNetworkStarted once the relay has accepted this peer, then
    // OnSessionListChanged with the whole list on every change until it joins a session.
    bool StartRelayClient(std::string_view relayAddress);
    // Client through the relay: joins a listed session. Then OnConnected (admitted by its host)
    // or OnConnectFailed(address, reason) with the reason for the player, after which this
    // client is back on the list. False when not a relay client or already joining/joined.
    bool JoinSession(std::uint32_t sessionId);
    // Client through the relay: the newest list the relay sent (empty before the first).
    const std::vector<SessionInfo>& sessionList() const { return sessionList_; }
    // Host through the relay: the name it is published under ("" before PublishSession).
    const std::string& publishedName() const { return publishedName_; }
    bool ThroughRelay() const { return relay_ != nullptr; }
    // The address StartRelay* uses for a setting value (see above).
    std::string RelayAddressFor(std::string_view setting) const;

    SessionMode mode() const { return mode_; }
    bool IsRunning() const { return mode_ != SessionMode::Off; }
    bool IsServer() const {
        return mode_ == SessionMode::Host || mode_ == SessionMode::SinglePlayer;
    }
    bool IsClient() const { return mode_ == SessionMode::Client; }
    bool IsSinglePlayer() const { return mode_ == SessionMode::SinglePlayer; }
    // A client admitted by its host (always true on the host once started).
    bool IsConnected() const { return localPeer_ != kNoPeer; }
    PeerId localPeer() const { return localPeer_; }
    // The fixed simulation step (seconds) and the current frame.
    float FixedStep() const { return Time::kFixedStep; }
    std::int64_t Frame() const { return engine_.time().frameCount; }

    // ------------------------------------------------------------ scenes
    // Host: loads the scene here and on every client (also clients that join later). Each peer
    // reports OnSceneLoadLocalDone when it has loaded; the host also hears
    // OnSceneLoadRemoteDone from each client. Ignored with a warning on a client.
    void LoadScene(std::string_view name);
    const std::string& sessionScene() const { return sessionScene_; }
    // A game is running: the session's scene is one other than the menu (scene 0). Players
    // who join then are spectators (at most NetConfig::maxSpectators of them).
    bool InGame() const;

    // ------------------------------------------------------------ entities
    // Creates an entity owned by this peer from a catalogue id or a template name. Attached()
    // runs at once; other peers attach their copies when the creation reaches them.
    GameObject* Instantiate(int prefabId, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    GameObject* Instantiate(std::string_view templateName,
                            const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    // A local object with entity behaviours, attached but never replicated.
    GameObject* InstantiateLocal(std::string_view templateName,
                                 const glm::vec3& position = glm::vec3(0.0f),
                                 const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    // Owner: destroys the entity here and on every peer. On other copies: a warning.
    void Destroy(GameObject& object);
    NetEntity* FindEntity(NetId id) const;
    std::vector<NetEntity*> entities() const;

    // ------------------------------------------------------------ events
    // To every peer, this one included (delivered here at the next NetReceive), reliable and in
    // this peer's order. Texts are made ASCII and cut to the limit first.
    void Send(const NetEvent& event);

    // ------------------------------------------------------------ connections
    // Admitted connections (on a client: its host).
    std::vector<Connection> connections() const;
    const Connection* FindConnection(ConnectionId id) const;
    const Connection* FindPeer(PeerId peer) const;
    // Host: ends a client's connection, telling it why.
    void Disconnect(ConnectionId id, const std::string& reason);

    const NetStats& stats() const { return stats_; }
    const NetConfig& config() const { return config_; }
    const NetModel& model() const { return model_; }
    Engine& engine() const { return engine_; }
    SessionRules* rules() const { return rules_.get(); }

    // ------------------------------------------------------------ internals
    // NetEntity::OnDestroy: its object is going (game code, a scene load, the engine's end).
    void OnEntityObjectDestroyed(NetEntity& entity);

private:
    struct EntityLink;
    struct PeerLink;

    // lifecycle (NetSession.cpp)
    bool Begin(SessionMode mode, std::unique_ptr<Transport> transport, bool announce = true);
    void AnnounceStarted();
    void EndSession(bool notifyPeers);
    void Receive();
    void SendPhase();
    void OnEngineSceneLoaded(int index);
    void HandleTransport(const TransportEvent& ev, std::vector<TransportEvent>& unreliable);
    void OnLinkOpened(ConnectionId id);
    void OnLinkClosed(ConnectionId id, DisconnectCode code, const std::string& why = {});
    void DropSilentLinks();
    void Admit(PeerLink& link);
    void Expel(PeerLink& link, DisconnectCode code, const std::string& reason);
    void RemoveLink(ConnectionId id, const std::string& reason);
    PeerLink* Link(ConnectionId id);
    void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
    template <typename Fn>
    void ForEachListener(Fn&& fn);
    void CountMalformed(const PeerLink& link, const std::string& why);
    void LogRefusals() const;

    // through the relay (NetSessionRelay.cpp)
    void HandleRelayEvent(const TransportEvent& ev);
    void OnRelayJoinFailed(const std::string& reason);

    // reliable messages and events (NetSessionMessages.cpp)
    void OnReliablePacket(PeerLink& link, const std::vector<std::uint8_t>& data);
    void ProcessInbox(PeerLink& link);
    bool ProcessMessage(PeerLink& link, Message& m);  // false: stop (a scene load pauses)
    void OnHello(PeerLink& link, const HelloMessage& m);
    void OnWelcome(PeerLink& link, const WelcomeMessage& m);
    void OnLoadScene(PeerLink& link, const LoadSceneMessage& m);
    void OnEventMessage(PeerLink& link, EventMessage& m);
    void Deliver(NetEvent& event);
    MessageWriter& Outbox(PeerLink& link);
    void FlushOutbox(PeerLink& link);

    // entities (NetSessionEntities.cpp)
    GameObject* CreateOwned(std::string_view templateName, int prefabId, const glm::vec3& position,
                            const glm::quat& rotation);
    NetEntity* BindEntity(GameObject& object, const StateType* expected, std::string& why);
    void Register(NetEntity& entity, ConnectionId source);
    void OnCreateMessage(PeerLink& link, CreateMessage& m);
    void OnDestroyMessage(PeerLink& link, const DestroyMessage& m);
    void RefuseCreation(PeerLink& link, const CreateMessage& m, const std::string& why);
    // Removes the entity from the session (tombstone, links, Destroy to peers that have it)
    // and destroys its object. except: the link that told us (it needs no Destroy back).
    void DestroyEntity(NetEntity& entity, ConnectionId except);
    void Forget(NetEntity& entity, ConnectionId except, bool tellPeers);
    void AddTombstone(NetId id, int stateNumber);
    const StateSchema* KnownSchema(NetId id) const;

    // state replication (NetSessionReplication.cpp)
    void CollectChanges();
    void FlushCreations(PeerLink& link);
    void SendStates(PeerLink& link);
    void SendReliableStates(PeerLink& link);
    void OnUpdateMessage(PeerLink& link, const UpdateMessage& m);
    void OnStatePacket(PeerLink& link, const std::vector<std::uint8_t>& data);
    void ApplyUpdates(PeerLink& link, std::uint32_t sequence);
    void Acked(PeerLink& link, const SentLog::Record& r);
    void Lost(PeerLink& link, const SentLog::Record& r);
    void DriveRemoteTransforms();
    void AddLink(PeerLink& link, NetEntity& entity, bool fresh);

    Engine& engine_;
    const NetModel& model_;
    NetConfig config_;
    SessionMode mode_ = SessionMode::Off;
    PeerId localPeer_ = kNoPeer;
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<SessionRules> rules_;
    std::string hostAddress_;                // client: where it connects
    class RelayTransport* relay_ = nullptr;  // transport_, when it goes through the relay
    std::vector<SessionInfo> sessionList_;
    std::string publishedName_;
    std::uint32_t nextSerial_ = 1;
    PeerId nextPeer_ = 1;
    NetStats stats_;

    std::map<ConnectionId, std::unique_ptr<PeerLink>> links_;
    std::map<NetId, NetEntity*> entities_;
    std::unordered_map<NetId, int> tombstones_;  // recently gone entities and their state type
    std::deque<NetId> tombstoneOrder_;

    std::vector<std::function<void()>> later_;  // callbacks for the next NetReceive
    std::deque<std::unique_ptr<NetEvent>> localEvents_;
    std::string sessionScene_;   // host: the scene loaded through the session
    std::string awaitingScene_;  // a session scene load in progress on this peer
    int generation_ = 0;         // bumped when a session starts or ends
    bool receiving_ = false;
    bool shutdownRequested_ = false;
    std::shared_ptr<std::vector<std::uint64_t>> ignoredWrites_;

    // scratch for decoding state packets
    std::vector<DecodedUpdate> updates_;
    std::vector<DecodedValue> values_;
    std::vector<std::uint16_t> chosen_;

    Engine::HookId receiveHook_ = 0, sendHook_ = 0;
    std::shared_ptr<NetSession*> alive_;  // lets the engine's scene callback outlive us safely
};

}  // namespace quarrow
