// A real ENet link through a proxy. ENet doubles a reliable packet's retransmission timeout at
// every loss without bound: after a few seconds of silence its next try would be seconds away,
// and a link that returns would stay stalled (or, on a lossy link, a few losses in a row would put
// the next try past the peer timeout and drop a working connection). Tries must stay frequent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/EnetTransport.h"
#include "net/NetCluster.h"
#include "support/UdpProxy.h"

namespace quarrow::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(LossyLink, AnEventSentIntoASilentLinkArrivesSoonAfterTheLinkReturns) {
    NetWorld host, client;
    const std::string address = "127.0.0.1:" + std::to_string(FreeUdpPort());
    ASSERT_TRUE(host.net->StartHost(CreateEnetTransport(8), address));
    UdpProxy proxy(address, 3);
    const Impairment slow{.delayMs = 100, .jitterMs = 10};
    proxy.SetBoth(slow);
    ASSERT_TRUE(client.net->StartClient(CreateEnetTransport(1), proxy.address()));
    const auto step = [&] {
        host.engine->Step();
        client.engine->Step();
        std::this_thread::sleep_for(2ms);
    };
    const auto stepUntil = [&](const std::function<bool()>& done, Clock::duration limit) {
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) step();
        return done();
    };
    ASSERT_TRUE(stepUntil([&] { return client.net->IsConnected(); }, 20s));
    stepUntil([] { return false; }, 1s);  // round-trip estimates settle

    // Eight seconds of silence (within the peer timeout) with an event on its way.
    proxy.SetBoth({.loss = 1.0});
    SpawnPowerUpTextEvent e;
    e.message = "through the gap";
    host.net->Send(e);
    stepUntil([] { return false; }, 8s);
    EXPECT_TRUE(client.recorder->events.empty());

    // Back: the event comes with the next try, within a second or so (ENet's own doubled
    // timeouts left it stalled for over twenty).
    proxy.SetBoth(slow);
    EXPECT_TRUE(stepUntil([&] { return !client.recorder->events.empty(); }, 3s));
    EXPECT_TRUE(client.net->IsConnected());
}

}  // namespace
}  // namespace quarrow::test
