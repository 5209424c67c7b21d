#include "net/EnetLibrary.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/core/Log.h"

namespace quarrow {

namespace {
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
        const enet_uint32 cap = std::max<enet_uint32>(
            kMinRetransmitCapMs, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
        for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
             it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (command->roundTripTimeout <= cap) continue;
            command->roundTripTimeout = cap;
            // ENet looks at the peer's commands again only at its next timeout.
            const enet_uint32 due = command->sentTime + cap;
            if (peer->nextTimeout == 0 || std::int32_t(due - peer->nextTimeout) < 0)
                peer->nextTimeout = due;
        }
    }
}

}  // namespace quarrow
