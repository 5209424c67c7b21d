// A host has a handful of ENet slots. Bursts of connect datagrams that never finish the
// handshake, and connections that never send the game's hello, must not keep an honest player
// out: they come from other loopback addresses (127.0.0.2 and up), as other machines would.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <memory>
#include <vector>

#include "net/EnetLibrary.h"
#include "net/EnetTransport.h"
#include "net/NetCluster.h"

namespace quarrow::test {
namespace {

using Clock = std::chrono::steady_clock;

// A machine at 127.0.0.N that opens connections to the host and, unless it completes them,
// never answers (its ENet host is not serviced).
class Flooder {
public:
    explicit Flooder(int lastOctet) : ip_("127.0.0." + std::to_string(lastOctet)) {}
    ~Flooder() { Reset(); }

    // count connect datagrams at once, from a fresh port.
    void Burst(const std::string& target, int count) {
        Reset();
        ENetAddress self{};
        enet_address_set_host(&self, ip_.c_str());
        host_ = enet_host_create(&self, std::size_t(count), 2, 0, 0);
        ASSERT_NE(host_, nullptr) << "cannot bind " << ip_;
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = enet_uint16(std::stoi(target.substr(target.rfind(':') + 1)));
        for (int i = 0; i < count; ++i) enet_host_connect(host_, &to, 2, 0);
        enet_host_flush(host_);
    }
    // Answers the handshake (and nothing else): the connections open, silent.
    int Service() {
        int connected = 0;
        ENetEvent ev;
        while (host_ && enet_host_service(host_, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_CONNECT) ++connected;
        return connected;
    }

private:
    void Reset() {
        if (host_) enet_host_destroy(host_);  // sends nothing: the host's slots stay taken
        host_ = nullptr;
    }

    EnetUse enet_;
    std::string ip_;
    ENetHost* host_ = nullptr;
};

struct Attack {
    const char* name;
    int addresses;           // flooders, each at an address of its own
    int perAddress;          // connects in each burst
    int repeatMs;            // a new burst this often (0: once)
    bool completeHandshake;  // the connections open but send no hello
};

class HostLockout : public ::testing::TestWithParam<Attack> {};

TEST_P(HostLockout, AnHonestPlayerStillJoins) {
    const Attack& attack = GetParam();
    Cluster cluster(Wire::Enet);
    NetWorld& host = cluster.host();
    ASSERT_TRUE(host.net->StartHost(CreateEnetTransport(EnetHostSlots(host.net->config())),
                                    cluster.address()));
    const int slots = EnetHostSlots(host.net->config());

    std::vector<std::unique_ptr<Flooder>> flooders;
    for (int i = 0; i < attack.addresses; ++i) flooders.push_back(std::make_unique<Flooder>(2 + i));
    const auto burst = [&] {
        for (auto& f : flooders) f->Burst(cluster.address(), attack.perAddress);
    };
    burst();
    int opened = 0;
    if (attack.completeHandshake) {
        // Every slot the host gives away is taken before the honest player comes.
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < until) {
            cluster.Step();
            for (auto& f : flooders) opened += f->Service();
        }
        EXPECT_GE(opened, slots - 1);
    } else {
        cluster.Step(20);
    }

    NetWorld& honest = cluster.Add();
    auto nextBurst = Clock::now() + std::chrono::milliseconds(attack.repeatMs);
    const bool joined = cluster.StepUntil([&] {
        if (attack.repeatMs > 0 && Clock::now() >= nextBurst) {
            burst();
            nextBurst += std::chrono::milliseconds(attack.repeatMs);
        }
        if (attack.completeHandshake) {
            for (auto& f : flooders) opened += f->Service();
        }
        return honest.net->IsConnected();
    });
    EXPECT_TRUE(joined);
    ASSERT_EQ(host.net->connections().size(), 1u);
    if (attack.completeHandshake) {
        EXPECT_GE(host.net->stats().silentConnections, slots - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Floods, HostLockout,
    ::testing::Values(
        // More half-open connects than the host has slots, from few enough addresses.
        Attack{"OneBurstOfHalfOpenConnects", 3, 8, 0, false},
        // The same burst again and again from one address, faster than any deadline.
        Attack{"ARepeatedBurstFromOneAddress", 1, 16, 500, false},
        Attack{"OpenConnectionsThatNeverSayHello", 3, 4, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarrow::test
