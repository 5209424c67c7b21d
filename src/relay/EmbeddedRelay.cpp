#include "relay/EmbeddedRelay.h"

#include "platform/core/Log.h"

namespace quarrow {

std::unique_ptr<EmbeddedRelay> StartEmbeddedRelay(std::string_view listenAddress, RelayLimits) {
    Log::Errorf("Could not start a relay at {}: not built yet", listenAddress);
    return nullptr;
}

}  // namespace quarrow
