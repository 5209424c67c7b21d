/*
 * Builds a small session in memory, brings it past its greeting and then hands it one packet made
 * from the input bytes. FuzzNetPacket queues events in a local inbox, ScriptedTransport passes
 * them to the session when it polls, and Engine::Step drives the session in between. The greeting
 * has to be stepped through before the fuzzed packet is queued, so that the packet meets a session
 * that already has a peer and objects. The result is read from the session's own counters at the
 * end.
 */
#include "NetPacketFuzz.h"

#include <deque>
#include <vector>

#include "net/EntityBehaviour.h"
#include "net/Messages.h"
#include "net/NetSession.h"
#include "netmodel/EnemyState.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/ItemState.h"
#include "netmodel/LobbyState.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PowerupState.h"
#include "netmodel/SpawnerState.h"
#include "platform/core/Log.h"

namespace quarrow {

namespace {

// A transport whose arrivals are whatever we queue.
class ScriptedTransport final : public Transport {
public:
    // Keeps a reference, not a copy: the session takes the transport, while the caller goes on
    // adding events to the same queue.
    explicit ScriptedTransport(std::deque<TransportEvent>& inbox) : inbox_(inbox) {}
    bool Listen(std::string_view) override { return true; }
    bool Connect(std::string_view) override { return true; }
    void Send(ConnectionId, Channel, std::span<const std::uint8_t>) override {}
    void Disconnect(ConnectionId, DisconnectCode) override {}
    void Close(DisconnectCode) override {}
    // Moves events out in the order they were queued and leaves the queue empty, so a later poll
    // doesn't deliver them again.
    void Poll(std::vector<TransportEvent>& out) override {
        while (!inbox_.empty()) {
            out.push_back(std::move(inbox_.front()));
            inbox_.pop_front();
        }
    }
    void Flush() override {}
    std::string Address(ConnectionId) const override { return "scripted"; }

private:
    std::deque<TransportEvent>& inbox_;
};

// Each template carries one state type and no game behaviour, and both scenes are empty, so the
// objects come from the session and its packets.
void RegisterTemplates(Engine& e) {
    e.RegisterTemplate("Player",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<PlayerState>>(); });
    e.RegisterTemplate("Zombie",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<EnemyState>>(); });
    e.RegisterTemplate("LobbyState",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<LobbyState>>(); });
    e.RegisterTemplate("InGameManagerPrefab",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<GlobalDataState>>(); });
    e.RegisterTemplate("EnemySpawner",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<SpawnerState>>(); });
    e.RegisterTemplate("Barricade",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<ItemState>>(); });
    e.RegisterTemplate("Money",
                       [](GameObject& o) { o.AddComponent<EntityBehaviour<PowerupState>>(); });
    e.RegisterScene(0, "Menu", [](Engine&) {});
    e.RegisterScene(1, "GameScene", [](Engine&) {});
}

// The sender is connection 1, the same one the Connected events announce.
TransportEvent Packet(Channel channel, std::vector<std::uint8_t> data) {
    TransportEvent ev{TransportEvent::Type::Received, 1, channel, std::move(data)};
    return ev;
}

}  // namespace

FuzzOutcome FuzzNetPacket(const std::uint8_t* data, std::size_t size) {
    // Must come before data[0] is read. A single byte is enough to go on and gives an empty
    // packet.
    if (size == 0) return {};
    Log::SetPrintEnabled(false);
    // Bit 0 picks the side and bit 1 the channel; higher bits are ignored. For example, 2 is a
    // host hearing an unreliable packet and 3 a client hearing one.
    const bool asClient = data[0] & 1;
    const Channel channel = (data[0] & 2) ? Channel::Unreliable : Channel::Reliable;
    std::vector<std::uint8_t> packet(data + 1, data + size);

    Engine engine;
    RegisterTemplates(engine);
    engine.LoadScene(0);
    NetSession& net = InstallNetSession(engine);
    std::deque<TransportEvent> inbox;
    if (!asClient) {
        net.StartHost(std::make_unique<ScriptedTransport>(inbox), "fuzz");
        net.Instantiate("Zombie");
        net.Instantiate("LobbyState");
        inbox.push_back({TransportEvent::Type::Connected, 1});
        MessageWriter hello;
        hello.Hello({});
        CreateMessage player;  // the client's own player, for updates that are its to send
        player.id = {1, 1};
        player.prefabId = 3;
        player.stateNumber = PlayerState::kNumber;
        hello.Create(player, PlayerState::Type().schema());
        // The greeting goes reliably whichever channel the input chose.
        inbox.push_back(Packet(Channel::Reliable, hello.Take()));
    } else {
        net.StartClient(std::make_unique<ScriptedTransport>(inbox), "fuzz");
        inbox.push_back({TransportEvent::Type::Connected, 1});
        MessageWriter welcome;
        welcome.Welcome({1});
        CreateMessage zombie;
        zombie.id = {0, 1};
        zombie.prefabId = 4;
        zombie.stateNumber = EnemyState::kNumber;
        welcome.Create(zombie, EnemyState::Type().schema());
        CreateMessage player;
        player.id = {2, 1};
        player.prefabId = 3;
        player.stateNumber = PlayerState::kNumber;
        welcome.Create(player, PlayerState::Type().schema());
        CreateMessage level;
        level.id = {0, 2};
        level.prefabId = 32;
        level.stateNumber = GlobalDataState::kNumber;
        welcome.Create(level, GlobalDataState::Type().schema());
        inbox.push_back(Packet(Channel::Reliable, welcome.Take()));
    }
    engine.Step(2);
    inbox.push_back(Packet(channel, std::move(packet)));
    engine.Step(2);
    const NetStats& s = net.stats();
    // The counters cover the whole session, greeting included, and protocol errors are added to
    // the refusals.
    FuzzOutcome out{s.malformedPackets, s.refusedUpdates + s.refusedCreations +
                                            s.refusedDestructions + s.refusedEvents +
                                            s.refusedValues + s.protocolErrors};
    Log::SetPrintEnabled(true);
    return out;
}

}  // namespace quarrow
