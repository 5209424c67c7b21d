// Replication costs: encoding and decoding one update round of 200 moving entities, and the
// state bits a host sends per client for 4 players and 40 moving enemies, against the least the
// format allows for the properties that changed (their numbers and values, nothing else).
#include <benchmark/benchmark.h>

#include "net/EntityBehaviour.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "netmodel/EnemyState.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {

// Measures replication in two ways: the CPU time of packing and unpacking updates by hand, and the
// traffic of a host with three clients joined over an in-memory network. EncodeDecodeRound needs
// no engine: it carries each state from MovingEnemies through ChooseUpdate, the writers, the
// readers and ApplyRemote into a receiver's copy. FourPlayersFortyEnemies runs four engines in one
// process, moves objects through their transforms and reads the host's counters before and after
// ten simulated seconds. Its results are those counters, not the time.
std::vector<std::unique_ptr<EnemyState>> MovingEnemies(int n, int tick) {
    std::vector<std::unique_ptr<EnemyState>> out;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_unique<EnemyState>();
        s->SetEnemyTransform({{float(i) + 0.1f * float(tick), 0, float(tick)},
                              glm::angleAxis(0.01f * float(tick + i), glm::vec3(0, 1, 0))});
        s->SetEnemyHealth(100.0f - float(tick % 50));
        out.push_back(std::move(s));
    }
    return out;
}

void EncodeDecodeRound(benchmark::State& st) {
    const int n = int(st.range(0));
    auto senders = MovingEnemies(n, 3);
    std::vector<std::unique_ptr<EnemyState>> receivers;
    for (int i = 0; i < n; ++i) {
        receivers.push_back(std::make_unique<EnemyState>());
        StateAccess::SetOwner(*receivers.back(), false);
    }
    // Bits 0 and 1 mark two properties as changed, and the same mask is handed to ChooseUpdate for
    // each sender.
    std::vector<std::uint64_t> dirty = {0b11};
    std::vector<std::uint16_t> chosen;
    std::vector<DecodedUpdate> updates;
    std::vector<DecodedValue> values;
    // The entities here are all EnemyState, so the id need not be looked up.
    const auto schemaOf = [](NetId) { return &EnemyState::Type().schema(); };
    std::size_t bytes = 0;
    for (auto _ : st) {
        // Encode into MTU-sized packets, decode each and apply to the receivers' copies.
        bytes = 0;
        int next = 0;
        // One pass per packet. The inner loop packs entities until the next does not fit, and that
        // one opens the following packet, as next has not moved. An entity must therefore fit into
        // an empty packet, or the loop would not end.
        while (next < n) {
            BitWriter w;
            WriteStateHeader(w, {1, 0, 0, true});
            UpdateWriter u(w);
            while (next < n) {
                ChooseUpdate(*senders[std::size_t(next)], dirty, chosen);
                // Serials start at 1, so entity 0 travels as serial 1 and is applied to
                // receivers[0] below.
                const NetId id{0, std::uint32_t(next + 1)};
                // Checked before the entity is written: the bits so far, its cost and one more bit
                // may come to at most 1200 * 8 = 9600.
                if (w.bitCount() + std::size_t(u.Cost(id, *senders[std::size_t(next)], chosen)) +
                        1 >
                    1200 * 8)
                    break;
                u.Entity(id, *senders[std::size_t(next)], chosen);
                ++next;
            }
            u.Finish();
            const std::vector<std::uint8_t>& packet = w.Finish();
            bytes += packet.size();
            BitReader r(packet);
            StatePacketHeader h;
            ReadStateHeader(r, h);
            updates.clear();
            values.clear();
            ReadUpdates(r, schemaOf, updates, values);
            // An update names a slice of values: first = 4 and count = 2 cover values[4] and
            // values[5].
            for (const DecodedUpdate& up : updates)
                for (std::uint32_t k = up.first; k < up.first + up.count; ++k)
                    StateAccess::ApplyRemote(*receivers[up.id.serial - 1], values[k].property,
                                             values[k].value);
        }
        for (auto& r : receivers) StateAccess::ClearChanged(*r);
        benchmark::DoNotOptimize(bytes);
    }
    // The last round's total, since bytes restarts from zero in each round.
    st.counters["bytes_per_round"] = double(bytes);
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(EncodeDecodeRound)->Arg(200);

class Mover : public EntityBehaviour<EnemyState> {
public:
    // Ties the property to the object, so the benchmark only has to move transforms.
    void Attached() override { state().BindTransform("EnemyTransform", gameObject()); }
};
class Walker : public EntityBehaviour<PlayerState> {
public:
    void Attached() override { state().BindTransform("PlayerTransform", gameObject()); }
};

struct Peer {
    Engine engine;
    NetSession* net;
    Peer() {
        engine.RegisterTemplate("Zombie", [](GameObject& o) { o.AddComponent<Mover>(); });
        engine.RegisterTemplate("Player", [](GameObject& o) { o.AddComponent<Walker>(); });
        // The static config is read here, so it must be set before a Peer is constructed.
        net = &InstallNetSession(engine, Config());
    }
    static NetConfig config;
    static NetConfig Config() { return config; }
};
NetConfig Peer::config;

// Bits a host sends per client and second: 4 players (the host's and three clients') walking and
// turning, 40 enemies moving every tick. Arg: ticks between state sends.
void FourPlayersFortyEnemies(benchmark::State& st) {
    Log::SetPrintEnabled(false);
    Peer::config.sendIntervalTicks = int(st.range(0));
    double payload = 0, bound = 0, packets = 0;
    for (auto _ : st) {
        // Declared ahead of the peers, so this handle outlives them at the end of the pass.
        auto memory = MemoryNetwork::Create(3);
        std::vector<std::unique_ptr<Peer>> peers;
        for (int i = 0; i < 4; ++i) peers.push_back(std::make_unique<Peer>());
        peers[0]->net->StartHost(memory->CreateTransport(), "host");
        for (int i = 1; i < 4; ++i)
            peers[std::size_t(i)]->net->StartClient(memory->CreateTransport(), "host");
        // Steps the four engines in turn, one tick each, so none gets more than a tick ahead of
        // another.
        auto stepAll = [&](int n) {
            for (int k = 0; k < n; ++k)
                for (auto& p : peers) p->engine.Step();
        };
        // Gives the clients ticks to join before anything is spawned.
        stepAll(10);
        std::vector<GameObject*> movers;
        // Each peer spawns its own player, so three of the moving objects are driven from the
        // clients' side. Movers 0 to 3 are players and 4 to 43 enemies.
        for (int i = 0; i < 4; ++i)
            movers.push_back(peers[std::size_t(i)]->net->Instantiate("Player"));
        for (int i = 0; i < 40; ++i)
            movers.push_back(peers[0]->net->Instantiate("Zombie", glm::vec3(float(i), 0, 0)));
        stepAll(30);
        // Copied by value, so that the traffic of joining and spawning can be subtracted from the
        // later totals.
        const NetStats before = peers[0]->net->stats();
        const int seconds = 10;
        for (int t = 0; t < seconds * 60; ++t) {
            for (std::size_t m = 0; m < movers.size(); ++m) {
                Transform& tr = movers[m]->transform();
                // At 60 ticks a second this is 3 units along x and 0, 1.8 or 3.6 along z,
                // depending on m % 3.
                tr.localPosition += glm::vec3(0.05f, 0, 0.03f * float(m % 3));
                tr.localRotation = glm::angleAxis(0.02f * float(t) + float(m), glm::vec3(0, 1, 0));
            }
            stepAll(1);
        }
        const NetStats& after = peers[0]->net->stats();
        const double clients = 3.0;
        // The host's totals cover three clients and ten seconds: 3,000,000 bits would give 100,000
        // per client and second.
        payload = double(after.stateBitsSent - before.stateBitsSent) / clients / seconds;
        bound = double(after.stateFormatBits - before.stateFormatBits) / clients / seconds;
        packets = double(after.statePacketsSent - before.statePacketsSent) / clients / seconds;
    }
    st.counters["bits_per_s"] = payload;
    st.counters["bound_bits_per_s"] = bound;
    // The excess relative to the bound: 110 bits against 100 give 10 percent. With a bound of zero
    // it reports 0 instead of dividing.
    st.counters["overhead_pct"] = bound > 0 ? 100.0 * (payload - bound) / bound : 0;
    st.counters["packets_per_s"] = packets;
    // What the wire adds per packet: IPv4 20 + UDP 8 + ENet (header, command) 12 bytes.
    st.counters["with_udp_bits_per_s"] = payload + packets * 40 * 8;
    Log::SetPrintEnabled(true);
}
// One iteration is enough, as the counters already cover a fixed 600 ticks and a further pass
// would overwrite them.
BENCHMARK(FourPlayersFortyEnemies)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarrow
