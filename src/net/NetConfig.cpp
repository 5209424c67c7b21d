/*
 * Builds a NetConfig by starting from its in-class defaults and laying the table's values over
 * them one key at a time. Integers go through IntIn, which pairs the lookup with a range check,
 * and the one fractional setting is checked in place. The first value out of range ends the load,
 * so a returned config has passed through the checks in full.
 */
#include "net/NetConfig.h"

#include "platform/data/DataFile.h"

namespace quarrow {

namespace {
// The default is checked along with table values, so a default moved outside lo..hi in the header
// fails even when the key is missing.
int IntIn(const DataTable& t, const char* key, int fallback, int lo, int hi) {
    const int v = t.Int(key, fallback);
    if (v < lo || v > hi)
        t.Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return v;
}
}  // namespace

NetConfig LoadNetConfig(const DataTable& t) {
    NetConfig c;
    c.sendIntervalTicks = IntIn(t, "sendIntervalTicks", c.sendIntervalTicks, 1, 60);
    // Zero is allowed: a host without clients still gets 0 + 4 + 4 = 8 ENet slots with the default
    // maxSpectators.
    c.maxClients = IntIn(t, "maxClients", c.maxClients, 0, 3);
    // The lower bound is positive, so the cast back to an unsigned size can't wrap.
    c.maxStatePacketBytes =
        std::size_t(IntIn(t, "maxStatePacketBytes", int(c.maxStatePacketBytes), 256, 1400));
    c.maxStatePacketsPerSend = IntIn(t, "maxStatePacketsPerSend", c.maxStatePacketsPerSend, 1, 64);
    c.maxReliablePacketBytes = std::size_t(
        IntIn(t, "maxReliablePacketBytes", int(c.maxReliablePacketBytes), 4096, 1 << 20));
    // The default passes through float, so 0.1 comes back as about 0.1000000015 and shouldn't be
    // compared exactly.
    const float delay = t.Float("interpolationDelay", float(c.interpolationDelay));
    if (delay < 0.0f || delay > 1.0f) t.Fail("interpolationDelay", "must be between 0 and 1 s");
    c.interpolationDelay = delay;
    c.lossAfterPackets = IntIn(t, "lossAfterPackets", c.lossAfterPackets, 1, 32);
    c.lossAfterTicks = IntIn(t, "lossAfterTicks", c.lossAfterTicks, 1, 600);
    c.connectTimeoutMs =
        std::uint32_t(IntIn(t, "connectTimeoutMs", int(c.connectTimeoutMs), 500, 60000));
    c.peerTimeoutMs = std::uint32_t(IntIn(t, "peerTimeoutMs", int(c.peerTimeoutMs), 1000, 120000));
    c.handshakeTimeoutMs =
        std::uint32_t(IntIn(t, "handshakeTimeoutMs", int(c.handshakeTimeoutMs), 200, 30000));
    c.helloTimeoutMs = std::uint32_t(IntIn(t, "helloTimeoutMs", int(c.helloTimeoutMs), 200, 30000));
    c.maxPeersPerAddress = IntIn(t, "maxPeersPerAddress", c.maxPeersPerAddress, 1, 64);
    // The upper bound is the largest 16-bit value, so the narrowing loses nothing.
    c.defaultPort = std::uint16_t(IntIn(t, "defaultPort", c.defaultPort, 1, 65535));
    c.relayPort = std::uint16_t(IntIn(t, "relayPort", c.relayPort, 1, 65535));
    c.maxSpectators = IntIn(t, "maxSpectators", c.maxSpectators, 0, 16);
    return c;
}

}  // namespace quarrow
