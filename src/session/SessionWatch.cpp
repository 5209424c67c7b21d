/*
 * Polls the player list each tick and logs the names only when they differ from the last ones
 * logged. The two network callbacks react to a loss: a lost host stores its reason as a notice and
 * then leaves the scene, while a lost relay only informs the player.
 */
#include "session/SessionWatch.h"

#include <fmt/ranges.h>

#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "net/NetSession.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "player/GameManager.h"
#include "player/PlayerHooks.h"
#include "session/SessionNotice.h"

namespace quarrow {

void SessionWatch::Update() {
    if (!manager_) manager_ = engine().FindComponent<InGameManager>();
    if (!manager_) return;
    std::vector<std::string> names;
    // Players without a state or with a still empty name are left out until a later tick finds
    // one.
    for (const ObjectRef& ref : manager_->players)
        if (PlayerState* s = InGameManager::StateOf(ref.get()); s && !s->username().empty())
            names.emplace_back(s->username());
    if (names == players_) return;
    players_ = std::move(names);
    Log::Infof("Players in the game: {}", fmt::join(players_, ", "));
}

void SessionWatch::OnDisconnected(const Connection& connection, const std::string& reason) {
    if (connection.peer != kHostPeer) return;  // on the host: a client left, the game goes on
    const std::string text = HostLeftText(reason);
    Log::Infof("Back to the menu: {}", text);
    Engine& e = engine();
    // Posted before both ways out below, so the text is stored whichever one runs.
    SessionNotice::Of(e).Post(text);
    if (GameManager* manager = e.FindComponent<GameManager>(true)) {
        manager->LoadMenu();
        return;
    }
    if (IntersceneGlobal* lobby = IntersceneGlobal::Find(e)) e.Destroy(lobby->gameObject());
    e.LoadScene(0);
    if (NetSession* net = e.Get<NetSession>()) net->Shutdown();
}

void SessionWatch::OnRelayLost(const std::string& reason) {
    Log::Warningf("{} ({})", kRelayLostText, reason);
    if (const auto& show = PlayerHooks::Of(engine()).addAchievement) show(kRelayLostText);
}

}  // namespace quarrow
