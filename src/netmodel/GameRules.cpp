/*
 * Judges what clients ask of the host: CheckCreate handles entity creation, CheckEvent handles
 * events, and a verdict accepts, refuses or expels. CheckEvent keeps one record per connection
 * with the name it gave and the once-only reports it made. Closing the connection drops the
 * record, while a scene load resets the reports but keeps the name. A counter of level
 * publications, raised by a state subscription, decides when a load report may be repeated.
 */
#include "netmodel/GameRules.h"

#include "net/NetEntity.h"
#include "netmodel/ItemState.h"

#include "net/NetSession.h"
#include "netmodel/Events.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/PlayerName.h"
#include "netmodel/PrefabCatalog.h"

namespace quarrow {

namespace {
// Built during static initialisation, which works in any file order because the catalogue's name
// table is constexpr.
const std::string kPlayerTemplate(PrefabCatalog::TemplateName(PrefabCatalog::Player));

// The player name an event carries, if it is one of those that must carry the sender's.
const std::string* CarriedName(NetEvent& e) {
    if (auto* x = dynamic_cast<PlayerConnectedEvent*>(&e)) return &x->username;
    if (auto* x = dynamic_cast<ChangedCostumeEvent*>(&e)) return &x->username;
    if (auto* x = dynamic_cast<PlaceItemEvent*>(&e)) return &x->Username;
    if (auto* x = dynamic_cast<RequestIntersceneGlobal*>(&e)) return &x->Username;
    if (auto* x = dynamic_cast<LoadedInEvent*>(&e)) return &x->Username;
    return nullptr;
}
}  // namespace

GameRules::GameRules(NetSession& session) : session_(session) {}

Verdict GameRules::CheckCreate(const Connection& from, const CreateRequest& r) {
    if (r.templateName != kPlayerTemplate)
        return Verdict::Refuse("a client may create only its own Player, not " +
                               std::string(r.templateName));
    // Looks at the session's current entities instead of keeping a flag, so a client whose Player
    // is gone may create another.
    for (NetEntity* e : session_.entities())
        if (e->owner() == from.peer && e->templateName() == kPlayerTemplate)
            return Verdict::Refuse("this client already has a Player");
    return Verdict::Ok();
}

Verdict GameRules::CheckEvent(const Connection& from, NetEvent& e) {
    if (dynamic_cast<EndGameEvent*>(&e) || dynamic_cast<SendIntersceneGlobal*>(&e) ||
        dynamic_cast<SetLightingLate*>(&e))
        return Verdict::Refuse(std::string("only the host raises ") + e.name());

    // Adds the record on first use. CheckName looks up the same record, so a name it stores is
    // visible through this reference in the checks below.
    Peer& peer = peers_[from.id];
    if (const std::string* name = CarriedName(e)) {
        const bool naming =
            dynamic_cast<PlayerConnectedEvent*>(&e) || dynamic_cast<RequestIntersceneGlobal*>(&e);
        const Verdict v = CheckName(from, *name, naming);
        if (v.action != Verdict::Accept) return v;
    }
    if (auto* place = dynamic_cast<PlaceItemEvent*>(&e);
        place && !OwnsPlayer(from, place->PlayerEntity.id()))
        return Verdict::Refuse("PlaceItemEvent names a player entity that is not the sender's");
    if (auto* remove = dynamic_cast<RemoveItemEvent*>(&e)) {
        // A client removes only its own barricade (picking it up); other items are the host's.
        const NetEntity* item = session_.FindEntity(remove->Item.id());
        // The type test must come before the static_cast. A client named Ann matches only an item
        // whose Name is "Barricade Ann"; an id that finds no entity is refused.
        const bool own =
            item && &item->state().type() == &ItemState::Type() &&
            static_cast<const ItemState&>(item->state()).Name() == "Barricade " + peer.name;
        if (!own) return Verdict::Refuse("a client may remove only its own barricade");
    }
    if (dynamic_cast<PlayAgainEvent*>(&e)) {
        if (peer.votedPlayAgain)
            return Verdict::Refuse("this player has already asked to play again");
        peer.votedPlayAgain = true;
    }
    if (dynamic_cast<PlayerLoadedEvent*>(&e)) {
        // With the counter at 1, a first report finds -1, passes and stores 1; a second finds 1
        // and is refused until the counter moves on.
        if (peer.loadedLevel == *levelGeneration_)
            return Verdict::Refuse("this player has already reported the current level");
        peer.loadedLevel = *levelGeneration_;
    }
    return Verdict::Ok();
}

Verdict GameRules::CheckName(const Connection& from, const std::string& name,
                             bool namesConnection) {
    Peer& peer = peers_[from.id];
    if (!peer.name.empty()) {
        if (peer.name == name) return Verdict::Ok();
        return Verdict::Refuse("it carries the name \"" + name + "\", but this player is \"" +
                               peer.name + "\"");
    }
    if (!namesConnection) return Verdict::Refuse("this player has not said who it is yet");
    // Our clients send their name in the one form every peer compares; anything else is not one.
    if (name != PlayerName(name))
        return Verdict::Refuse("the name is longer than " + std::to_string(kMaxPlayerNameLength) +
                               " characters");
    // The host's name is not in peers_, so it is compared separately from the clients' names.
    bool taken = name == LocalPlayerName(session_.engine());
    for (const auto& [id, other] : peers_) taken = taken || (id != from.id && other.name == name);
    if (taken) return Verdict::Expel("The name \"" + name + "\" is already in this session");
    // Stored only once all the checks have passed, so a refused name leaves the connection
    // unnamed.
    peer.name = name;
    return Verdict::Ok();
}

bool GameRules::OwnsPlayer(const Connection& from, NetId id) const {
    const NetEntity* e = session_.FindEntity(id);
    return e && e->owner() == from.peer && e->templateName() == kPlayerTemplate;
}

void GameRules::OnConnectionClosed(const Connection& connection) {
    peers_.erase(connection.id);
}

void GameRules::OnSceneLoad(const std::string&) {
    // Both sides of the comparison restart together. If a record kept 1 from the old scene, the
    // new scene's first publication would also count 1 and that client's report would be refused.
    for (auto& [id, peer] : peers_) {
        peer.votedPlayAgain = false;
        peer.loadedLevel = -1;
    }
    *levelGeneration_ = 0;
}

void GameRules::OnEntityAttached(NetEntity& entity) {
    if (!entity.isOwner() || &entity.state().type() != &GlobalDataState::Type()) return;
    auto& state = static_cast<GlobalDataState&>(entity.state());
    // Held weakly so that a callback running after these rules are gone finds nothing to count,
    // where a captured this would dangle.
    std::weak_ptr<int> generation = levelGeneration_;
    state.Subscribe("levelIsReady", [generation, &state] {
        if (auto g = generation.lock(); g && state.levelIsReady()) ++*g;
    });
}

std::string GameRules::NameOf(ConnectionId id) const {
    auto it = peers_.find(id);
    return it == peers_.end() ? std::string() : it->second.name;
}

}  // namespace quarrow
