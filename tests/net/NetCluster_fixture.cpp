/*
 * Runs a host and its clients inside one process, where each peer is a complete NetWorld and a
 * round steps every peer's engine once, in the order the peers were added. Peer 0 exists from
 * construction on but is not started until StartHost, which must come before a client can join.
 * Clients then connect to the one address chosen by the constructor.
 */
#include "net/NetCluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "net/EnetTransport.h"

namespace quarrow::test {

std::string WireName(Wire wire) {
    return wire == Wire::Memory ? "Memory" : "Enet";
}

int FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the choice back into the same struct,
    // in network byte order.
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

Cluster::Cluster(Wire wire, std::uint64_t seed) : wire_(wire) {
    if (wire == Wire::Memory) {
        memory = MemoryNetwork::Create(seed);
        address_ = "host";
    } else {
        address_ = "127.0.0.1:" + std::to_string(FreeUdpPort());
    }
    peers_.push_back(std::make_unique<NetWorld>());
}

std::unique_ptr<Transport> Cluster::NewTransport() {
    if (memory) return memory->CreateTransport();
    return CreateEnetTransport(8);
}

void Cluster::StartHost() {
    host().net->StartHost(NewTransport(), address_);
}

NetWorld& Cluster::Add() {
    peers_.push_back(std::make_unique<NetWorld>());
    // The vector holds pointers, so references to earlier peers stay valid when it grows.
    NetWorld& w = *peers_.back();
    w.net->StartClient(NewTransport(), address_);
    return w;
}

NetWorld& Cluster::Join() {
    NetWorld& w = Add();
    StepUntil([&] { return w.net->IsConnected(); });
    return w;
}

void Cluster::Step(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        for (auto& p : peers_) p->engine->Step();
        if (wire_ == Wire::Enet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Cluster::StepUntil(const std::function<bool()>& done, int maxRounds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // maxRounds limits the memory wire only. ENet depends on real time, so there the 15-second
    // deadline ends the loop.
    for (int i = 0; wire_ == Wire::Enet || i < maxRounds; ++i) {
        if (done()) return true;
        if (wire_ == Wire::Enet && std::chrono::steady_clock::now() > deadline) return false;
        Step();
    }
    // The last Step may have fulfilled the condition after it was last asked.
    return done();
}

}  // namespace quarrow::test
