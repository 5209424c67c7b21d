#pragma once
// A peer's link through the relay, behind the Transport interface. One ENet connection to the
// relay carries everything; the session above sees the same connections as over plain ENet:
// - a host Listen()s at the relay's address; each player who joins its session is one
//   connection (Connected, Received, Disconnected) and Send/Disconnect reach that player;
// - a player Connect()s to the relay, receives the list of sessions (SessionList events) and
//   Join()s one; the session's host is then its one connection.
// The relay keeps each packet on the channel it was sent on. Main loop only.
#include <enet/enet.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/EnetLibrary.h"
#include "net/RelayProtocol.h"
#include "net/Transport.h"

namespace quarrow {

enum class RelayRole { Host, Player };

class RelayTransport final : public Transport {
public:
    explicit RelayTransport(RelayRole role);
    ~RelayTransport() override;

    // Host role only: reaches the relay at address.
    bool Listen(std::string_view address) override;
    // Player role only: reaches the relay at address.
    bool Connect(std::string_view address) override;
    void Send(ConnectionId to, Channel channel, std::span<const std::uint8_t> data) override;
    void Disconnect(ConnectionId connection, DisconnectCode code) override;
    void Close(DisconnectCode code) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    std::string Address(ConnectionId connection) const override;
    void SetLimits(std::size_t maxPacketBytes, std::uint32_t connectTimeoutMs,
                   std::uint32_t peerTimeoutMs) override;

    // Host: list the session under name (valid per ValidSessionName) for maxPlayers roster rows;
    // sent once the relay has accepted us. Again: renames.
    void Publish(std::string_view name, int maxPlayers);
    // Host: the session is in a game (joining players become spectators) or in its lobby.
    void SetInGame(bool inGame);
    // Player: asks to join a listed session. Connected(sessionId) or JoinRefused follows.
    bool Join(std::uint32_t sessionId);

    bool ready() const { return state_ == State::Ready; }
    std::uint32_t publishedId() const { return publishedId_; }
    std::uint32_t joinedSession() const { return joined_; }
    bool joining() const { return joining_ != 0; }
    const std::vector<SessionInfo>& sessions() const { return sessions_; }
    int malformedPackets() const { return malformed_; }

private:
    enum class State { Off, Connecting, Answered, Ready };
    bool Open(std::string_view address);
    void SendControl(const RelayWriter& w);
    void SendPacket(Channel channel, std::span<const std::uint8_t> header,
                    std::span<const std::uint8_t> body);
    void OnPacket(Channel channel, std::span<const std::uint8_t> data,
                  std::vector<TransportEvent>& out);
    void OnControl(RelayKind kind, RelayReader& r, std::vector<TransportEvent>& out);
    void OnData(Channel channel, RelayReader& r, std::vector<TransportEvent>& out);
    void OnRelayGone(std::uint32_t code, std::vector<TransportEvent>& out);
    void OnAccepted(std::vector<TransportEvent>& out);
    void Malformed();
    void SendPending();

    RelayRole role_;
    EnetUse enet_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    State state_ = State::Off;
    std::string address_;
    std::uint64_t startedMs_ = 0;
    std::size_t maxPacketBytes_ = 64 * 1024;
    std::uint32_t connectTimeoutMs_ = 5000;
    std::uint32_t peerTimeoutMs_ = 10000;
    int malformed_ = 0;
    // host
    std::set<ConnectionId> clients_;
    std::optional<std::pair<std::string, int>> publish_;  // to send once accepted
    bool published_ = false;  // a Publish went out (and was not refused)
    bool inGame_ = false, relayInGame_ = false;
    std::uint32_t publishedId_ = 0;
    // player
    std::vector<SessionInfo> sessions_;
    std::uint32_t joining_ = 0, joined_ = 0;
};

}  // namespace quarrow
