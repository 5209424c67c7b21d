#pragma once
// A host and clients in one process, over the in-memory network or ENet on loopback, stepped
// together one tick per round.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/MemoryTransport.h"
#include "net/NetTestWorld.h"

namespace quarrow::test {

enum class Wire { Memory, Enet };
std::string WireName(Wire wire);

class Cluster {
public:
    explicit Cluster(Wire wire, std::uint64_t seed = 1);

    NetWorld& host() { return *peers_[0]; }
    NetWorld& client(int i) { return *peers_[std::size_t(i) + 1]; }
    NetWorld& peer(int i) { return *peers_[std::size_t(i)]; }
    int size() const { return int(peers_.size()); }

    // Starts the host (peer 0).
    void StartHost();
    // Adds a client, starts it and steps until the host has admitted it.
    NetWorld& Join();
    // Adds a client and starts it without waiting.
    NetWorld& Add();
    std::unique_ptr<Transport> NewTransport();
    const std::string& address() const { return address_; }

    void Step(int rounds = 1);
    // Steps until done() (true) or a limit (false): rounds for memory, wall time for ENet.
    bool StepUntil(const std::function<bool()>& done, int maxRounds = 2000);

    Wire wire() const { return wire_; }
    std::shared_ptr<MemoryNetwork> memory;  // the in-memory network (null for ENet)

private:
    Wire wire_;
    std::string address_;
    std::vector<std::unique_ptr<NetWorld>> peers_;
};

// A free UDP port on loopback (the kernel's choice at the time of asking).
int FreeUdpPort();

}  // namespace quarrow::test
