// The relay's costs:
// - ForwardingAgainstRawEcho: packets the relay forwards per second against a raw ENet server
//   that echoes the same packets (unreliable, a window of them in flight), in the same run.
//   Each packet costs the node in the middle one receive and one send in both cases; both
//   middles have the same ENet host (peer slots, socket buffers) and batching, and each
//   endpoint runs on its own thread. relay_over_raw is the goal figure; the _per_core figures
//   divide by the middle thread's processor time instead of the wall clock.
// - FourPlayerSessions: how much of one core the relay uses to carry K four-player sessions at
//   the game's send rate (30 state rounds a second: the host sends each player a full 1200-byte
//   state packet and a short one, each player sends its own small state; a few reliable events);
//   sessions_per_core is K over that share.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "RelayLoad.h"
#include "net/NetConfig.h"

namespace quarrow::bench {
namespace {

using Clock = std::chrono::steady_clock;

RelayLimits BenchLimits() {
    RelayLimits l;  // the shipped ENet host (its peer slots), without the per-address limits
    l.maxConnectionsPerAddress = l.maxConnections;
    l.maxSessions = 1000;
    l.maxSessionsPerAddress = 1000;
    l.maxPacketsPerSecond = 10'000'000;
    l.maxBytesPerSecond = std::size_t(1) << 30;
    return l;
}

template <typename Done, typename Pump>
void PumpUntil(Done&& done, Pump&& pump) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) pump();
}

// Keeps `window` unreliable packets in flight until `count` have been sent, and waits for the
// last ones; a window that stops moving for 20 ms counts what it holds as lost. Returns seconds.
template <typename SendOne, typename Pump>
double RoundTrips(int count, int window, int& backs, SendOne&& sendOne, Pump&& pump) {
    const auto start = Clock::now();
    int sent = 0, writtenOff = 0;
    backs = 0;
    auto progress = Clock::now();
    int seen = 0;
    while (backs + writtenOff < count) {
        while (sent - backs - writtenOff < window && sent < count) {
            sendOne();
            ++sent;
        }
        pump();
        if (backs != seen) {
            seen = backs;
            progress = Clock::now();
        } else if (Clock::now() - progress > std::chrono::milliseconds(20)) {
            writtenOff = sent - backs;
            progress = Clock::now();
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct RelayPair {
    explicit RelayPair(std::uint16_t port) : host(port), player(port) {
        PumpUntil([&] { return host.accepted && player.accepted; }, [&] { Pump(); });
        host.Host("bench");
        PumpUntil([&] { return host.sessionId != 0; }, [&] { Pump(); });
        player.Join(host.sessionId);
        PumpUntil([&] { return player.joined && !host.players.empty(); }, [&] { Pump(); });
    }
    void Pump() {
        host.Pump();
        player.Pump();
    }
    RelayPeer host, player;
};

void ForwardingAgainstRawEcho(benchmark::State& st) {
    const std::vector<std::uint8_t> body(std::size_t(st.range(0)), 7);
    constexpr int kPackets = 20000, kWindow = 512;
    EchoThread echo;
    RawPeer client(echo.port(), 0);
    PumpUntil([&] { return client.connected; }, [&] { client.Pump([](auto, auto) {}); });
    RelayThread relay(BenchLimits());
    RelayPair pair(relay.port());

    double rawSeconds = 0, relaySeconds = 0, rawCpu = 0, relayCpu = 0, rawDone = 0, relayDone = 0;
    for (auto _ : st) {
        int backs = 0;
        double cpu0 = echo.cpuSeconds();
        rawSeconds += RoundTrips(
            kPackets, kWindow, backs, [&] { client.Send(1, {}, body); },
            [&] {
                client.Flush();
                client.Pump([&](auto, auto) { ++backs; });
            });
        rawCpu += echo.cpuSeconds() - cpu0;
        rawDone += backs;
        // Through the relay a round trip is two forwards (player to host, host to player); the
        // host echoes on a thread of its own, so each endpoint does what the raw client does.
        cpu0 = relay.cpuSeconds();
        const std::uint64_t forwarded0 = relay.forwarded();
        std::atomic<bool> phaseDone{false};
        std::thread echoer([&] {
            while (!phaseDone) {
                pair.host.Pump([&](std::uint8_t ch, std::uint32_t from, auto data) {
                    pair.host.Send(ch, from, data);
                });
                pair.host.Flush();
            }
        });
        relaySeconds += RoundTrips(
            kPackets / 2, kWindow, backs, [&] { pair.player.Send(1, 0, body); },
            [&] {
                pair.player.Flush();
                pair.player.Pump([&](auto, auto, auto) { ++backs; });
            });
        phaseDone = true;
        echoer.join();
        relayCpu += relay.cpuSeconds() - cpu0;
        relayDone += double(relay.forwarded() - forwarded0);
    }
    st.counters["raw_echoes_per_s"] = rawDone / rawSeconds;
    st.counters["relay_forwards_per_s"] = relayDone / relaySeconds;
    // Per second of the middle node's processor: what one core would carry.
    st.counters["raw_per_core_s"] = rawDone / rawCpu;
    st.counters["relay_per_core_s"] = relayDone / relayCpu;
    st.counters["relay_over_raw"] = (relayDone / relaySeconds) / (rawDone / rawSeconds);
    st.counters["relay_over_raw_per_core"] = (relayDone / relayCpu) / (rawDone / rawCpu);
}
// On a shared machine single runs swing with the scheduler: the median of five is reported.
BENCHMARK(ForwardingAgainstRawEcho)
    ->Arg(64)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

struct Session {
    explicit Session(std::uint16_t port) : host(port) {
        for (int i = 0; i < 3; ++i) players.push_back(std::make_unique<RelayPeer>(port));
    }
    RelayPeer host;
    std::vector<std::unique_ptr<RelayPeer>> players;
};

void FourPlayerSessions(benchmark::State& st) {
    const int k = int(st.range(0));
    RelayThread relay(BenchLimits());
    std::vector<std::unique_ptr<Session>> sessions;
    for (int i = 0; i < k; ++i) sessions.push_back(std::make_unique<Session>(relay.port()));
    std::uint64_t received = 0;
    const auto pumpAll = [&] {
        for (auto& s : sessions) {
            s->host.Pump([&](auto, auto, auto) { ++received; });
            for (auto& p : s->players) p->Pump([&](auto, auto, auto) { ++received; });
        }
    };
    const auto all = [&](auto&& ok) {
        for (auto& s : sessions)
            if (!ok(*s)) return false;
        return true;
    };
    PumpUntil(
        [&] {
            return all([](Session& s) {
                for (auto& p : s.players)
                    if (!p->accepted) return false;
                return s.host.accepted;
            });
        },
        pumpAll);
    for (int i = 0; i < k; ++i) sessions[std::size_t(i)]->host.Host("s" + std::to_string(i));
    PumpUntil([&] { return all([](Session& s) { return s.host.sessionId != 0; }); }, pumpAll);
    for (auto& s : sessions)
        for (auto& p : s->players) p->Join(s->host.sessionId);
    PumpUntil([&] { return all([](Session& s) { return s.host.players.size() == 3; }); }, pumpAll);

    const std::vector<std::uint8_t> full(NetConfig().maxStatePacketBytes, 1), rest(150, 2),
        own(120, 3), event(40, 4);
    const auto tick = std::chrono::microseconds(1'000'000 * NetConfig().sendIntervalTicks / 60);
    std::uint64_t sent = 0;
    double cpu = 0, wall = 0;
    for (auto _ : st) {
        const double cpu0 = relay.cpuSeconds();
        const auto start = Clock::now();
        for (int t = 0; t < 30; ++t) {  // one second of play
            // Sessions tick at their own moments, spread over the interval as real ones are.
            for (int i = 0; i < k; ++i) {
                const auto at = start + tick * t + tick * i / k;
                while (Clock::now() < at) pumpAll();
                Session& s = *sessions[std::size_t(i)];
                for (std::uint32_t player : s.host.players) {
                    s.host.Send(1, player, full);
                    s.host.Send(1, player, rest);
                    if (t % 10 == 0) s.host.Send(0, player, event);
                    sent += t % 10 == 0 ? 3 : 2;
                }
                for (auto& p : s.players) p->Send(1, 0, own);
                sent += 3;
                s.host.Flush();
                for (auto& p : s.players) p->Flush();
            }
        }
        while (Clock::now() < start + tick * 30) pumpAll();
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += relay.cpuSeconds() - cpu0;
    }
    const double share = cpu / wall;
    st.counters["relay_core_share"] = share;
    st.counters["sessions_per_core"] = double(k) / share;
    st.counters["packets_per_s"] = double(sent) / wall;
    st.counters["delivered"] = double(received) / double(sent);
}
BENCHMARK(FourPlayerSessions)
    ->Arg(16)
    ->Arg(64)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
}  // namespace quarrow::bench
