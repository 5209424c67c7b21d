#pragma once
// ENet is initialised once per process while anything uses it. Hold an EnetUse for as long as
// ENet hosts live; safe from any thread (the game's relay runs on a thread of its own).
#include <enet/enet.h>

namespace quarrow {

// ENet doubles a reliable packet's retransmission timeout at every loss and never stops: on a
// link that loses a tenth of the datagrams, a few losses in a row put the next try past the
// peer timeout and a working connection is dropped. After each service this holds every
// timeout at twice the round trip (and at least kMinRetransmitCapMs), so a lossy link keeps
// retrying; a link that is really gone still ends at the peer timeout.
constexpr enet_uint32 kMinRetransmitCapMs = 500;
void CapRetransmitTimeouts(ENetHost* host);

// After enet_peer_disconnect: services the host until every peer has acknowledged (or is
// gone), at most lingerMs, dropping what arrives meanwhile. A lone disconnect datagram is
// easily lost, and the peer would then wait for its timeout rather than hear the reason.
void LingerForDisconnects(ENetHost* host, enet_uint32 lingerMs);
constexpr enet_uint32 kCloseLingerMs = 500;  // a game leaving the relay

class EnetUse {
public:
    EnetUse();
    ~EnetUse();
    EnetUse(const EnetUse&) = delete;
    EnetUse& operator=(const EnetUse&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace quarrow
