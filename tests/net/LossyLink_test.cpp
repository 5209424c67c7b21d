// A real ENet link through a proxy that loses a fifth of the datagrams each way and holds each
// 150 ms: a working connection must hold for longer than the peer timeout, and every reliable
// event must arrive. (ENet's own retransmission timeout doubles at every loss without bound, so
// a few losses in a row used to push the next try past the peer timeout.)
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/EnetTransport.h"
#include "net/NetCluster.h"
#include "support/UdpProxy.h"

namespace quarrow::test {
namespace {

using Clock = std::chrono::steady_clock;

TEST(LossyLink, AConnectionHoldsAndCarriesEveryEventPastThePeerTimeout) {
    NetWorld host, client;
    const std::string address = "127.0.0.1:" + std::to_string(FreeUdpPort());
    ASSERT_TRUE(host.net->StartHost(CreateEnetTransport(8), address));
    UdpProxy proxy(address, 3);
    proxy.SetBoth({.loss = 0.2, .delayMs = 150, .jitterMs = 20});
    ASSERT_TRUE(client.net->StartClient(CreateEnetTransport(1), proxy.address()));
    const auto step = [&] {
        host.engine->Step();
        client.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    const auto joinBy = Clock::now() + std::chrono::seconds(20);
    while (!client.net->IsConnected() && Clock::now() < joinBy) step();
    ASSERT_TRUE(client.net->IsConnected());

    // One event every 50 ms for one and a half peer timeouts.
    const auto end =
        Clock::now() + std::chrono::milliseconds(host.net->config().peerTimeoutMs * 3 / 2);
    int sent = 0;
    auto next = Clock::now();
    while (Clock::now() < end && client.net->IsConnected()) {
        if (Clock::now() >= next) {
            SpawnPowerUpTextEvent e;
            e.message = std::to_string(sent++);
            host.net->Send(e);
            next += std::chrono::milliseconds(50);
        }
        step();
    }
    EXPECT_TRUE(client.net->IsConnected());
    const auto settleBy = Clock::now() + std::chrono::seconds(10);
    while (client.recorder->events.size() < std::size_t(sent) && Clock::now() < settleBy &&
           client.net->IsConnected())
        step();
    EXPECT_EQ(client.recorder->events.size(), std::size_t(sent));
    EXPECT_GT(proxy.counts().dropped, 0u);
}

}  // namespace
}  // namespace quarrow::test
