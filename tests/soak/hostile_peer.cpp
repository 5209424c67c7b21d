// A hostile player for the online tests: it joins a session through the relay like a game would,
// then for a while sends what no honest peer sends, at a high rate:
//   - state updates of entities it does not own (other players' scores and health, zombies);
//   - events only the host raises, and events that carry other players' names or claim to come
//     from another peer;
//   - texts longer than the game allows, and packets far larger than it takes;
//   - malformed and truncated packets on both channels;
//   - and, from other connections, garbage at the relay's port and before its challenge.
// It prints what it sent, one "hostile: KIND COUNT" line each, and exits 0 (1 if it never got in).
//   hostile_peer --relay 127.0.0.1:PORT --session NAME --seconds 8 --names "Bot 1,Bot 2"
// (the names of other players to claim, besides those it hears in events)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/BitStream.h"
#include "net/EnetLibrary.h"
#include "net/Messages.h"
#include "net/RelayProtocol.h"
#include "net/RelayTransport.h"
#include "net/StatePackets.h"
#include "netmodel/EnemyState.h"
#include "netmodel/Events.h"
#include "netmodel/GameNetModel.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PrefabCatalog.h"
#include "platform/core/Log.h"

using namespace quarrow;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint16_t kPlayerScore = 16, kPlayerHealth = 4, kEnemyHealth = 1;

struct Hostile {
    RelayTransport transport{RelayRole::Player};
    std::string session;
    ConnectionId connection = kNoConnection;
    PeerId peer = kNoPeer;
    std::map<NetId, int> others;  // entities of other peers, and their catalogue id
    std::set<std::string> names;  // other players' names, from the events we hear
    std::map<std::string, int> sent;
    std::uint16_t sequence = 1;
    std::mt19937 random{12345};

    void Pump() {
        std::vector<TransportEvent> events;
        transport.Poll(events);
        for (TransportEvent& ev : events) {
            using Type = TransportEvent::Type;
            if (ev.type == Type::SessionList && !transport.joining() && !connection)
                for (const SessionInfo& s : transport.sessions())
                    if (s.name == session) transport.Join(s.id);
            if (ev.type == Type::Connected) {
                connection = ev.connection;
                MessageWriter w;
                w.Hello({});
                Send(Channel::Reliable, w.Take());
            }
            if (ev.type == Type::Received && ev.channel == Channel::Reliable) Read(ev.data);
        }
        transport.Flush();
    }

    void Read(const std::vector<std::uint8_t>& data) {
        std::vector<Message> messages;
        std::string error;
        if (!ReadMessages(data, GameNetModel(), messages, error)) return;
        for (Message& m : messages) {
            if (auto* w = std::get_if<WelcomeMessage>(&m)) peer = w->peer;
            if (auto* c = std::get_if<CreateMessage>(&m); c && c->id.peer != peer)
                others[c->id] = c->prefabId;
            if (auto* e = std::get_if<EventMessage>(&m)) {
                const std::string text = e->event->ToString();
                const auto at = text.find("username=");
                if (at != std::string::npos) {
                    const auto end = text.find_first_of(" ]", text.find(' ', at) + 1);
                    names.insert(text.substr(at + 9, end - at - 9));
                }
            }
        }
    }

    void Send(Channel channel, const std::vector<std::uint8_t>& bytes) {
        transport.Send(connection, channel, bytes);
    }
    void SendEvent(NetEvent& event, PeerId as, const char* kind) {
        MessageWriter w;
        w.Event(as, event);
        Send(Channel::Reliable, w.Take());
        ++sent[kind];
    }
    void SendUpdate(NetId id, const State& values, std::uint16_t property) {
        BitWriter w;
        WriteStateHeader(w, {sequence++, 0, 0, true});
        UpdateWriter u(w);
        u.Entity(id, values, std::span<const std::uint16_t>(&property, 1));
        u.Finish();
        Send(Channel::Unreliable, w.Finish());
        ++sent["forged-update"];
    }

    // One round of everything.
    void Attack() {
        PlayerState player;
        player.SetScore(999999);
        player.SetPlayerHealth(0.0f);
        EnemyState enemy;
        enemy.SetEnemyHealth(0.0f);
        int zombies = 0;
        for (const auto& [id, prefab] : others) {
            if (prefab == PrefabCatalog::Player) {
                SendUpdate(id, player, kPlayerScore);
                SendUpdate(id, player, kPlayerHealth);
            } else if (prefab == PrefabCatalog::Zombie && ++zombies <= 8) {
                SendUpdate(id, enemy, kEnemyHealth);
            }
        }
        EndGameEvent end;
        SendEvent(end, peer, "host-only-event");
        SetLightingLate light;
        light.Lighting = 1;
        SendEvent(light, peer, "host-only-event");
        for (const std::string& name : names) {
            ChangedCostumeEvent costume;
            costume.username = name;
            SendEvent(costume, peer, "other-name-event");
        }
        SpawnPowerUpTextEvent text;
        text.message = "not me";
        SendEvent(text, kHostPeer, "other-sender-event");
        // A name of the wire's longest text: longer than any name.
        PlayerConnectedEvent longName;
        longName.username = std::string(kMaxTextLength, 'n');
        SendEvent(longName, peer, "overlong-name-event");
        // Garbage, and a good packet cut in half.
        for (int i = 0; i < 8; ++i) {
            std::vector<std::uint8_t> junk(std::size_t(1 + random() % 64));
            for (auto& b : junk) b = std::uint8_t(random());
            Send(i % 2 ? Channel::Unreliable : Channel::Reliable, junk);
            ++sent["malformed-packet"];
        }
        MessageWriter full;
        full.Event(peer, text);
        std::vector<std::uint8_t> cut = full.Take();
        cut.resize(cut.size() / 2);
        Send(Channel::Reliable, cut);
        ++sent["truncated-packet"];
    }
};

// Datagrams of random bytes at the relay's port, from a socket of our own.
int SprayRelayPort(const std::string& relay, int count) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(std::uint16_t(std::stoi(relay.substr(relay.rfind(':') + 1))));
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        std::uint8_t bytes[200];
        const std::size_t n = 1 + random() % sizeof bytes;
        for (std::size_t k = 0; k < n; ++k) bytes[k] = std::uint8_t(random());
        ::sendto(fd, bytes, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    return count;
}

// An ENet connection to the relay that sends packets before answering its challenge.
int SkipTheChallenge(const std::string& relay) {
    EnetUse enet;
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = enet_uint16(std::stoi(relay.substr(relay.rfind(':') + 1)));
    ENetPeer* peer = enet_host_connect(host, &to, 2, kRelayProtocolVersion);
    int sent = 0;
    const auto end = Clock::now() + std::chrono::seconds(3);
    ENetEvent ev;
    while (Clock::now() < end && sent < 20) {
        while (enet_host_service(host, &ev, 10) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (peer->state != ENET_PEER_STATE_CONNECTED) continue;
        const std::uint8_t junk[] = {0x7f, 0xde, 0xad};  // no kind the relay knows
        enet_peer_send(peer, 0, enet_packet_create(junk, sizeof junk, ENET_PACKET_FLAG_RELIABLE));
        ++sent;
    }
    enet_host_destroy(host);
    return sent;
}

}  // namespace

int main(int argc, char** argv) {
    std::string relay;
    Hostile h;
    int seconds = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--relay") relay = v;
        if (k == "--session") h.session = v;
        if (k == "--seconds") seconds = std::stoi(v);
        for (std::size_t from = 0; k == "--names" && from <= v.size();) {
            const std::size_t comma = std::min(v.find(',', from), v.size());
            h.names.insert(v.substr(from, comma - from));
            from = comma + 1;
        }
    }
    Log::SetPrintLevel(LogLevel::Warning);
    if (!h.transport.Connect(relay)) return 1;
    const auto joinBy = Clock::now() + std::chrono::seconds(30);
    while (h.peer == kNoPeer && Clock::now() < joinBy) {
        h.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (h.peer == kNoPeer) {
        std::printf("hostile: never admitted\n");
        return 1;
    }
    std::printf("hostile: admitted as peer %u\n", unsigned(h.peer));
    std::fflush(stdout);
    // A moment for the catch-up creations, then the attack at about 20 rounds a second (within
    // the relay's packet rate, so that the relay carries it to the host).
    const auto attackFrom = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < attackFrom) {
        h.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        h.Pump();
        h.Attack();
        h.transport.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Last, as it stalls our own reliable stream: a packet far above the largest the relay and
    // the host take.
    h.Send(Channel::Reliable, std::vector<std::uint8_t>(70000, 'x'));
    ++h.sent["oversized-packet"];
    h.Pump();
    h.sent["relay-port-garbage"] = SprayRelayPort(relay, 2000);
    h.sent["before-challenge"] = SkipTheChallenge(relay);
    std::printf("hostile: entities %zu, names %zu\n", h.others.size(), h.names.size());
    for (const auto& [kind, count] : h.sent) std::printf("hostile: %s %d\n", kind.c_str(), count);
    h.transport.Close(DisconnectCode::Left);
    return 0;
}
