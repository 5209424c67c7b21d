/*
 * Steps several engines in one process, with the relay replaced by callbacks that share one
 * listing and one map of hosts. Starting a host records its session under a new id, publishing
 * adds a row with that id, and joining turns the id back into the host's address on the shared
 * in-memory network. Each step drops the rows of stopped hosts, hands a changed list to the
 * browsing menus, and only then steps the engines, in the order the players were added.
 */
#include "session/SessionWorld.h"

#include <map>

#include "netmodel/GameNetModel.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/Scenes.h"
#include "session/SessionLink.h"

namespace quarrow::test {
namespace {

std::string AddressOf(std::uint32_t id) {
    return "session-" + std::to_string(id);
}

}  // namespace

std::vector<std::string> Player::Roster() const {
    std::vector<std::string> out;
    if (LobbyPanel* p = panel())
        for (const LobbyHeadshots& e : p->displayedNames.rows) out.push_back(e.username.text);
    return out;
}

std::vector<std::string> Player::RosterCostumes() const {
    std::vector<std::string> out;
    if (LobbyPanel* p = panel())
        for (const LobbyHeadshots& e : p->displayedNames.rows) out.push_back(e.characterName.text);
    return out;
}

SessionWorld::SessionWorld() {
    Log::SetPrintEnabled(false);
    Random::Seed(7);
}

SessionWorld::~SessionWorld() {
    // Left to member destruction, the players would outlive hosts_, which is declared after them,
    // while their link callbacks still reach it through this. Clearing them here also keeps
    // whatever teardown logs unprinted.
    players.clear();
    Log::SetPrintEnabled(true);
}

Player& SessionWorld::Add(const std::string& name, int costume) {
    auto p = std::make_unique<Player>();
    p->name = name;
    p->engine = std::make_unique<Engine>();
    Engine& e = *p->engine;
    RegisterScenes(e);
    e.settings().SetString("username", name);
    e.settings().SetInt("playerCostume", costume);
    p->net = &InstallNetSession(e);
    SessionLink link;
    link.startHost = [this](NetSession& net) {
        const std::uint32_t id = nextId_++;
        if (!net.StartHost(network->CreateTransport(), AddressOf(id))) return false;
        // A session that hosts again gets a new id, so its old entry has to go, or publish would
        // list it once under each id. After hosting as 1 and then as 2, only 2 remains, and the
        // next prune drops any row still carrying 1.
        std::erase_if(hosts_, [&](const auto& h) { return h.second == &net; });
        hosts_[id] = &net;
        return true;
    };
    link.publish = [this](NetSession& host, const std::string& sessionName) {
        for (auto& [id, net] : hosts_)
            if (net == &host) listing.push_back({id, sessionName, 1, 4, false, false});
        listDirty_ = true;
    };
    // Marks the list dirty although nothing in it changed, so that a menu which has just started
    // browsing is handed the current sessions too.
    link.startClient = [this](NetSession&) {
        listDirty_ = true;
        return true;
    };
    link.join = [this](NetSession& net, const SessionInfo& s) {
        return net.StartClient(network->CreateTransport(), AddressOf(s.id));
    };
    e.Provide(std::make_unique<SessionLink>(std::move(link)));
    e.LoadScene(0);
    players.push_back(std::move(p));
    // The vector holds pointers, so this reference stays good when later calls to Add make it
    // grow.
    return *players.back();
}

void SessionWorld::Publish() {
    // Every browsing menu hears the whole list, as from the relay on every change.
    for (auto& p : players)
        if (SessionMenu* m = p->menu(); m && m->sessionsPanel.shown)
            m->OnSessionListChanged(listing);
}

void SessionWorld::PruneListing() {
    // A session goes with its host.
    const std::size_t before = listing.size();
    std::erase_if(listing, [&](const SessionInfo& s) {
        auto it = hosts_.find(s.id);
        return it == hosts_.end() || !it->second->IsRunning();
    });
    if (listing.size() != before) listDirty_ = true;
}

void SessionWorld::Host(Player& p, const std::string& sessionName) {
    p.menu()->StoreMatchName(sessionName);
    p.menu()->EnterMatchNameSuccess();
    StepUntil([&] { return p.lobby() != nullptr && p.panel() != nullptr; });
}

void SessionWorld::Browse(Player& p) {
    p.menu()->StartClient();
    // Two steps, so that the list is handed out even if the dirty mark is only set while the first
    // one runs.
    Step(2);
}

void SessionWorld::Join(Player& p, const std::string& sessionName) {
    Browse(p);
    SessionMenu& m = *p.menu();
    for (SessionEntry& entry : m.sessionTMPs())
        if (entry.session.name == sessionName) {
            entry.button.Click();
            break;
        }
    const std::string name = p.name;
    // Having a lobby and panel is not enough: some host's roster must show the name as well. Every
    // host is searched, so names should be unique across the world, or a namesake in another
    // session could end the wait early.
    StepUntil([&] {
        if (!p.lobby() || !p.panel()) return false;
        for (auto& other : players)
            if (other->net->IsServer() && other->lobby()) {
                const auto r = other->Roster();
                if (std::find(r.begin(), r.end(), name) != r.end()) return true;
            }
        return false;
    });
    Step(3);  // the host's roster reaches the client
}

void SessionWorld::Step(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        PruneListing();
        // The mark is cleared before publishing, so a change made during Publish or by an engine's
        // step is kept for the next step.
        if (std::exchange(listDirty_, false)) Publish();
        for (auto& p : players) p->engine->Step();
    }
}

bool SessionWorld::StepUntil(const std::function<bool()>& done, int maxTicks) {
    // Tests before each step and once more after the last, so a condition that already holds costs
    // no step and one met by the final step still counts.
    for (int i = 0; i < maxTicks; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

}  // namespace quarrow::test
