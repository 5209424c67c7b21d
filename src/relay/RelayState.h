#pragma once
// Private to the relay's sources: what it keeps per connection and per session, and the
// implementation object behind Relay.
#include <enet/enet.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/EnetLibrary.h"
#include "net/NetTypes.h"
#include "net/RelayProtocol.h"
#include "relay/Relay.h"

namespace quarrow {

// A token bucket: `rate` per second, bursts up to twice that.
struct RateBucket {
    double tokens = -1.0;  // full on first use
    std::uint64_t lastMs = 0;
    bool Take(double amount, double rate, std::uint64_t nowMs);
};

struct RelayPeer {
    std::uint32_t id = 0;
    ENetPeer* enet = nullptr;
    std::uint32_t ip = 0;  // network order, as ENet keeps it
    std::uint64_t cookie = 0;
    std::uint64_t connectedMs = 0;
    bool answered = false;  // echoed the challenge: its packets are read from now on
    bool closing = false;   // refused: everything it sends is ignored until it is gone
    bool subscribed = false;
    std::uint32_t hosts = 0;       // the session it hosts
    std::uint32_t memberOf = 0;    // the session it plays or watches in
    ENetPeer* hostEnet = nullptr;  // that session's host, where its data goes
    bool spectator = false;
    int malformed = 0;
    RateBucket packets, bytes;
};

struct RelaySession {
    std::uint32_t id = 0;
    std::string name;
    int maxPlayers = 0;
    bool inGame = false;
    std::uint32_t host = 0;  // peer id
    std::uint32_t ip = 0;    // the host's address (sessions per address)
    std::vector<std::uint32_t> members;

    int players(const std::unordered_map<std::uint32_t, RelayPeer>& peers) const;
    int spectators(const std::unordered_map<std::uint32_t, RelayPeer>& peers) const;
};

struct Relay::Impl {
    RelayLimits limits;
    LogSink log;
    RelayStats stats;
    EnetUse enet;
    ENetHost* host = nullptr;
    std::uint32_t nextPeerId = 1;
    std::uint32_t nextSessionId = 1;
    std::unordered_map<std::uint32_t, RelayPeer> peers;
    std::map<std::uint32_t, RelaySession> sessions;
    std::vector<std::uint32_t> order;  // session ids, oldest first
    std::unordered_map<std::uint32_t, int> connectionsFrom, sessionsFrom;  // by address
    bool listDirty = false;
    std::uint64_t lastListMs = 0, lastSweepMs = 0;

    void Write(LogLevel level, const std::string& line) const;
    // connections and the handshake (Relay.cpp)
    void Handle(const ENetEvent& ev, std::uint64_t nowMs);
    void OnConnect(ENetPeer* enetPeer, std::uint32_t data, std::uint64_t nowMs);
    void OnDisconnect(RelayPeer& peer, std::uint32_t data);
    // True when the packet was forwarded (ENet owns it then).
    bool OnReceive(RelayPeer& peer, std::uint8_t channel, ENetPacket* packet, std::uint64_t nowMs);
    bool WithinRate(RelayPeer& peer, std::uint8_t channel, std::size_t bytes, std::uint64_t nowMs);
    void OnAnswer(RelayPeer& peer, std::span<const std::uint8_t> data);
    void Sweep(std::uint64_t nowMs);
    void Refuse(RelayPeer& peer, RelayRefusal why);
    void Malformed(RelayPeer& peer, const std::string& why);
    RelayPeer* PeerOf(ENetPeer* enetPeer);
    // sessions, the list and forwarding (RelaySessions.cpp)
    void OnControl(RelayPeer& peer, RelayKind kind, RelayReader& r);
    void OnPublish(RelayPeer& peer, RelayReader& r);
    std::string PublishRefusal(const RelayPeer& peer, int maxPlayers) const;
    void OnInGame(RelayPeer& peer, RelayReader& r);
    void OnSubscribe(RelayPeer& peer);
    void OnJoin(RelayPeer& peer, RelayReader& r);
    std::string JoinRefusal(const RelaySession& session) const;
    void OnKick(RelayPeer& peer, RelayReader& r);
    bool Forward(RelayPeer& peer, std::uint8_t channel, ENetPacket* packet);
    void CloseSession(RelaySession& session);
    void LeaveSession(RelayPeer& member, DisconnectCode code, bool tellMember);
    SessionInfo Info(const RelaySession& session) const;
    std::vector<SessionInfo> List() const;
    void SendList(RelayPeer& peer);
    void BroadcastList(std::uint64_t nowMs);
    void SendControl(RelayPeer& peer, const RelayWriter& w);
    void SendData(RelayPeer& to, std::uint8_t channel, std::span<const std::uint8_t> header,
                  std::span<const std::uint8_t> body);
};

}  // namespace quarrow
