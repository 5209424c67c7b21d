#pragma once
// The real transport: ENet over UDP, channel 0 reliable-ordered, channel 1 unsequenced. Serviced
// from the main loop only (ENet hosts are not thread-safe).
#include <memory>

#include "net/Transport.h"

namespace quarrow {

// maxConnections: slots of a listening host, a few more than the session admits so that a
// refused client still hears why.
std::unique_ptr<Transport> CreateEnetTransport(int maxConnections = 8);

}  // namespace quarrow
