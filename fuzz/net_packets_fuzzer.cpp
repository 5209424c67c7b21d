// libFuzzer target: one packet from outside into a host or client session.
#include "NetPacketFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarrow::FuzzNetPacket(data, size);
    return 0;
}
