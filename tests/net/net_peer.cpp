// One peer of the three-process test over ENet on loopback.
//   net_peer --host PORT --clients 2
//   net_peer --client 127.0.0.1:PORT --name ann --other bob
// The host waits for both clients, creates a zombie, sets its health and says so; then each
// client creates its player, sets its money, fires a shot and says hello. Every peer checks what it
// must see from the others, prints "OK" and exits 0, or prints what was missing and exits 1 after
// 20 seconds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "net/NetTestWorld.h"
#include "platform/core/Log.h"

using namespace quarrow;
using namespace quarrow::test;

namespace {

bool Heard(const NetWorld& w, const std::string& line) {
    for (const std::string& e : w.recorder->events)
        if (e.find(line) != std::string::npos) return true;
    return false;
}

// Players of other peers that arrived with the money their owner set.
int PlayersWithMoney(const NetWorld& w) {
    int n = 0;
    for (NetEntity* e : w.net->entities())
        if (!e->isOwner() && e->templateName() == "Player") {
            auto& s = static_cast<PlayerState&>(e->state());
            n += s.Money() == 7 && e->gameObject().GetComponent<TestPlayer>()->shots == 1;
        }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::string hostPort, address, name = "peer", other;
    int clients = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--host") hostPort = v;
        if (k == "--client") address = v;
        if (k == "--name") name = v;
        if (k == "--other") other = v;
        if (k == "--clients") clients = std::stoi(v);
    }
    Log::SetPrintLevel(LogLevel::Warning);
    NetWorld w;
    const bool host = !hostPort.empty();
    if (host ? !w.net->StartHost(std::uint16_t(std::stoi(hostPort)))
             : !w.net->StartClient(address)) {
        std::printf("could not start\n");
        return 1;
    }
    GameObject* zombie = nullptr;
    GameObject* player = nullptr;
    bool saidHello = false;
    bool ok = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        w.engine->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (host) {
            if (!zombie && int(w.net->connections().size()) == clients) {
                zombie = w.net->Instantiate("Zombie");
                zombie->GetComponent<TestEnemy>()->state().SetEnemyHealth(42.0f);
                SpawnPowerUpTextEvent e;
                e.message = "from host";
                w.net->Send(e);
            }
            const bool all = PlayersWithMoney(w) == clients &&
                             w.recorder->events.size() >= std::size_t(clients + 1);
            if (all && !ok) {
                ok = true;
                std::printf("OK host\n");
                std::fflush(stdout);
            }
            // Done once the clients, having seen everything, have left.
            if (ok && w.net->connections().empty()) return 0;
            continue;
        }
        if (!w.net->IsRunning()) break;
        if (!w.net->IsConnected()) continue;
        // Say hello once the host has everyone (its event says so): a peer hears only the
        // events sent while it is in the session.
        if (!saidHello && Heard(w, "message=from host")) {
            saidHello = true;
            player = w.net->Instantiate("Player");
            player->GetComponent<TestPlayer>()->state().SetMoney(7);
            player->GetComponent<TestPlayer>()->state().Shoot();
            SpawnPowerUpTextEvent e;
            e.message = "hello from " + name;
            w.net->Send(e);
        }
        bool zombieOk = false;
        for (NetEntity* e : w.net->entities())
            if (e->templateName() == "Zombie")
                zombieOk = static_cast<EnemyState&>(e->state()).EnemyHealth() == 42.0f;
        if (zombieOk && Heard(w, "message=from host") && Heard(w, "message=hello from " + other) &&
            Heard(w, "message=hello from " + name) && PlayersWithMoney(w) == 1) {
            std::printf("OK %s\n", name.c_str());
            std::fflush(stdout);
            for (int i = 0; i < 20; ++i) {  // let our own last packets reach the host
                w.engine->Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            w.net->Shutdown();
            return 0;
        }
    }
    std::printf("TIMEOUT %s: entities %zu, events %zu, connections %zu\n",
                host ? "host" : name.c_str(), w.net->entities().size(), w.recorder->events.size(),
                w.net->connections().size());
    for (const std::string& e : w.recorder->events) std::printf("  heard %s\n", e.c_str());
    return 1;
}
