#pragma once
// A client that speaks the wire format by hand, to send what an honest session never would.
#include <memory>
#include <string>
#include <vector>

#include "net/Messages.h"
#include "net/NetCluster.h"
#include "net/StatePackets.h"

namespace quarrow::test {

class RawPeer {
public:
    explicit RawPeer(Cluster& cluster);
    // Services the transport: answers the connection with a hello, reads what the host sends.
    void Pump();
    bool admitted() const { return peer != kNoPeer; }

    void SendReliable(MessageWriter& messages);
    void SendBytes(Channel channel, const std::vector<std::uint8_t>& bytes);
    // One state packet with an update of one property of an entity, from the given state.
    void SendUpdate(NetId id, const State& values, int property, std::uint16_t sequence);
    void SendEvent(NetEvent& event, PeerId claimedSender = kHostPeer);

    PeerId peer = kNoPeer;
    bool disconnected = false;
    std::vector<std::string> goodbyes;  // reasons the host gave
    std::vector<std::string> refusals;  // refusals of our creations
    std::vector<std::string> events;    // events the host passed to us
    std::vector<NetId> created;         // creations the host sent us

private:
    std::unique_ptr<Transport> transport_;
    ConnectionId connection_ = kNoConnection;
};

}  // namespace quarrow::test
