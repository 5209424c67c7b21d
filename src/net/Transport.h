#pragma once
// Moves packets between peers. The session sees only this interface, so ENet, the in-memory
// test network and a link through the relay (RelayTransport) are interchangeable. One thread: Poll,
// Send and Flush are called from the main loop only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/NetTypes.h"

namespace quarrow {

struct TransportEvent {
    enum class Type {
        Connected,      // a connection is open (on a client: the one it asked for)
        Disconnected,   // the other side closed it or it broke (not reported for our own closes)
        ConnectFailed,  // a client's attempt found nobody or timed out
        Received,       // a packet arrived
        // Only through the relay (RelayTransport):
        RelayReady,      // the relay has accepted this peer
        Published,       // host: the relay lists its session
        PublishRefused,  // host: the relay would not list it (reason)
        SessionList,     // player: a new list of sessions arrived (RelayTransport::sessions)
        JoinRefused,     // player: the relay refused the join (reason); back on the list
        RelayLost,       // the link to the relay is gone (reason); connections were reported
    };
    Type type;
    ConnectionId connection = kNoConnection;
    Channel channel = Channel::Reliable;
    std::vector<std::uint8_t> data;
    DisconnectCode code = DisconnectCode::Unknown;
    std::string reason;  // words for the player, when the transport knows better than the code
};

class Transport {
public:
    virtual ~Transport() = default;

    // Host: accept connections at address ("port", ":port" or "ip:port"). False when it cannot.
    virtual bool Listen(std::string_view address) = 0;
    // Client: open one connection; Connected or ConnectFailed follows from Poll.
    virtual bool Connect(std::string_view address) = 0;

    // Reliable: delivered once, in order. Unreliable: may be lost, late or reordered.
    virtual void Send(ConnectionId to, Channel channel, std::span<const std::uint8_t> data) = 0;
    // Closes one connection after the reliable data already queued for it; no event follows
    // here, the other side sees Disconnected with the code.
    virtual void Disconnect(ConnectionId connection, DisconnectCode code) = 0;
    // Every connection, then the transport stops.
    virtual void Close(DisconnectCode code) = 0;

    // Services the transport without blocking and appends what happened.
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Sends what is queued now rather than at the next Poll.
    virtual void Flush() = 0;

    virtual std::string Address(ConnectionId connection) const = 0;
    // Limits, applied before data arrives: the largest packet accepted, and timeouts.
    virtual void SetLimits(std::size_t /*maxPacketBytes*/, std::uint32_t /*connectTimeoutMs*/,
                           std::uint32_t /*peerTimeoutMs*/) {}
    // Listening: at most this many connections (open or opening) from one address, and a
    // connection still opening after the timeout is dropped. Transports without a handshake of
    // their own ignore it.
    virtual void SetAdmission(int /*maxPeersPerAddress*/, std::uint32_t /*handshakeTimeoutMs*/) {}
    // Closes a connection at once, queued data and all, so that it frees its slot now.
    virtual void DropNow(ConnectionId connection, DisconnectCode code) {
        Disconnect(connection, code);
    }
};

}  // namespace quarrow
