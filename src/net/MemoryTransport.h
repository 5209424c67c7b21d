#pragma once
// An in-process network for tests: several sessions, each with its own transport, in one
// process. Deterministic for a seed. Time is counted in polls of the receiving transport (one
// per engine tick), so a delay of 3 means the packet arrives at the receiver's third poll.
//
//   auto net = MemoryNetwork::Create(7);
//   net->conditions = {.loss = 0.2, .minDelay = 1, .maxDelay = 4};
//   host.StartHost(net->CreateTransport(), "host");  client.StartClient(net->CreateTransport(),
//   "host");
#include <map>
#include <memory>
#include <string>

#include "net/Transport.h"

namespace quarrow {

struct LinkConditions {
    double loss = 0.0;  // chance that an unreliable packet is lost
    int minDelay = 0;   // polls before a packet arrives
    int maxDelay = 0;   // unreliable packets draw a delay in [minDelay, maxDelay]: reordering
};

class MemoryTransport;

class MemoryNetwork : public std::enable_shared_from_this<MemoryNetwork> {
public:
    static std::shared_ptr<MemoryNetwork> Create(std::uint64_t seed = 1);
    std::unique_ptr<Transport> CreateTransport();

    LinkConditions conditions;
    // The next this many unreliable packets (from anyone) are lost, whatever the conditions.
    int dropNextUnreliable = 0;
    // Counters for tests.
    int unreliableSent = 0;
    int unreliableLost = 0;

private:
    explicit MemoryNetwork(std::uint64_t seed) : rng_(seed) {}
    friend class MemoryTransport;
    double NextUnit();
    std::map<std::string, MemoryTransport*, std::less<>> listeners_;
    std::uint64_t rng_;
    ConnectionId nextConnection_ = 1;
};

}  // namespace quarrow
