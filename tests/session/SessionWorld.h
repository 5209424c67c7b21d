#pragma once
// Players in one process, each an Engine with the real scenes on the menu, reaching each other
// over the in-memory network. A stand-in relay lists the sessions the hosts publish and hands
// the list to every browsing menu, as the relay does on every change.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/IntersceneGlobal.h"
#include "net/MemoryTransport.h"
#include "net/NetSession.h"
#include "platform/core/Engine.h"
#include "session/LobbyCallbacks.h"
#include "session/LobbyPanel.h"
#include "session/SessionListing.h"
#include "session/SessionMenu.h"

namespace quarrow::test {

class SessionWorld;

struct Player {
    std::unique_ptr<Engine> engine;
    NetSession* net = nullptr;
    std::string name;

    SessionMenu* menu() const { return engine->FindComponent<SessionMenu>(true); }
    LobbyCallbacks* lobby() const { return FindLobby(*engine); }
    LobbyPanel* panel() const { return menu() ? menu()->lobbyPanelScript() : nullptr; }
    IntersceneGlobal* global() const { return IntersceneGlobal::Find(*engine); }
    std::string scene() const { return engine->activeSceneName(); }
    // The roster's names on this player's panel, top to bottom.
    std::vector<std::string> Roster() const;
    std::vector<std::string> RosterCostumes() const;  // the character names shown
};

class SessionWorld {
public:
    SessionWorld();
    ~SessionWorld();

    // A player on the menu with this name (and costume).
    Player& Add(const std::string& name, int costume = 0);
    // Host: names the session and starts it, then steps until its lobby is up.
    void Host(Player& p, const std::string& sessionName);
    // Client: opens the browser, joins the first listed session of that name, steps until it
    // has its lobby panel and the host lists it.
    void Join(Player& p, const std::string& sessionName);
    // Opens the browser without joining.
    void Browse(Player& p);

    void Step(int ticks = 1);
    bool StepUntil(const std::function<bool()>& done, int maxTicks = 600);

    // The relay's list as it stands; handed to every browsing menu when it changes.
    std::vector<SessionInfo> listing;
    void Publish();

    std::shared_ptr<MemoryNetwork> network = MemoryNetwork::Create(5);
    std::vector<std::unique_ptr<Player>> players;

private:
    void PruneListing();
    std::uint32_t nextId_ = 1;
    std::map<std::uint32_t, NetSession*> hosts_;  // session id -> its host's session
    bool listDirty_ = false;
};

}  // namespace quarrow::test
