/*
 * Counts the users of ENet in this process, so that the first EnetUse starts the library and the
 * last one stops it. Two helpers work directly on a host's peer array: one shortens retransmission
 * timeouts after a service, the other keeps servicing a closing host and applies that cap on each
 * round.
 */
#include "net/EnetLibrary.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/core/Log.h"

namespace quarrow {

namespace {
// Guards the two variables below.
std::mutex gMutex;
int gUsers = 0;
bool gStarted = false;
}  // namespace

EnetUse::EnetUse() {
    std::lock_guard lock(gMutex);
    if (gUsers++ == 0) {
        gStarted = enet_initialize() == 0;
        if (!gStarted) Log::Error("ENet could not start");
    }
    // After a failed start later users also get false; a new attempt needs the count to return to
    // zero first.
    ok_ = gStarted;
}

EnetUse::~EnetUse() {
    std::lock_guard lock(gMutex);
    if (--gUsers == 0 && gStarted) {
        enet_deinitialize();
        gStarted = false;
    }
}

}  // namespace quarrow

namespace quarrow {

void CapRetransmitTimeouts(ENetHost* host) {
    if (!host) return;
    for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
        if (peer->state == ENET_PEER_STATE_DISCONNECTED ||
            enet_list_empty(&peer->sentReliableCommands))
            continue;
        // Round trip 300 and variance 50 give 2 * (300 + 200) = 1000 ms; 100 and 10 give 280,
        // raised to 500.
        const enet_uint32 cap = std::max<enet_uint32>(
            kMinRetransmitCapMs, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
        for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
             it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
            // The list node is the first member of ENetOutgoingCommand, which makes this cast
            // valid.
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (command->roundTripTimeout <= cap) continue;
            command->roundTripTimeout = cap;
            // ENet looks at the peer's commands again only at its next timeout.
            const enet_uint32 due = command->sentTime + cap;
            // The signed difference stays right when ENet's 32-bit millisecond clock wraps.
            if (peer->nextTimeout == 0 || std::int32_t(due - peer->nextTimeout) < 0)
                peer->nextTimeout = due;
        }
    }
}

namespace {
bool AnyPeerOpen(const ENetHost* host) {
    for (const ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p)
        if (p->state != ENET_PEER_STATE_DISCONNECTED && p->state != ENET_PEER_STATE_ZOMBIE)
            return true;
    return false;
}
}  // namespace

void LingerForDisconnects(ENetHost* host, enet_uint32 lingerMs) {
    if (!host) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lingerMs);
    ENetEvent ev;
    while (AnyPeerOpen(host) && std::chrono::steady_clock::now() < end) {
        if (enet_host_service(host, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(ev.packet);
        CapRetransmitTimeouts(host);
    }
}

}  // namespace quarrow
