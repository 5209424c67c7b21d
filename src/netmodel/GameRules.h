#pragma once
// The host's checks of what clients send, where the game's events and templates leave them
// open. Lifetime: one per running session on the host.
//
// - A client creates only its own Player entity, one at a time.
// - EndGameEvent, SendIntersceneGlobal and SetLightingLate come from the host only.
// - The first event naming a player (PlayerConnectedEvent, or a spectator's
//   RequestIntersceneGlobal) names the connection; a name already in the session (the host's
//   or another client's) is refused and the client disconnected with the reason. Afterwards
//   ChangedCostumeEvent, PlaceItemEvent, RequestIntersceneGlobal and LoadedInEvent must carry
//   that name, and PlaceItemEvent the sender's own player entity.
// - PlayAgainEvent counts once per client per scene; PlayerLoadedEvent once per client per
//   published level (each time the host's levelIsReady turns true).
#include <map>
#include <memory>
#include <string>

#include "net/NetModel.h"

namespace quarrow {

class GameRules final : public SessionRules {
public:
    explicit GameRules(NetSession& session);

    Verdict CheckCreate(const Connection& from, const CreateRequest& request) override;
    Verdict CheckEvent(const Connection& from, NetEvent& event) override;
    void OnConnectionClosed(const Connection& connection) override;
    void OnSceneLoad(const std::string& scene) override;
    void OnEntityAttached(NetEntity& entity) override;

    // The name a connection has given itself ("" before it named itself).
    std::string NameOf(ConnectionId id) const;

private:
    struct Peer {
        std::string name;
        bool votedPlayAgain = false;
        int loadedLevel = -1;  // the level generation of its last PlayerLoadedEvent
    };
    Verdict CheckName(const Connection& from, const std::string& name, bool namesConnection);
    bool OwnsPlayer(const Connection& from, NetId id) const;

    NetSession& session_;
    std::map<ConnectionId, Peer> peers_;
    // Counts the host's level publications; shared with the levelIsReady subscription, which
    // may outlive these rules by a frame.
    std::shared_ptr<int> levelGeneration_ = std::make_shared<int>(0);
};

}  // namespace quarrow
