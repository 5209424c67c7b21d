// Entities: creation by this peer, creations and destructions from other peers (with the
// host's checks), and the bookkeeping that keeps late packets about gone entities harmless.
#include <cmath>

#include "net/EntityBehaviour.h"
#include "net/NetSessionLinks.h"
#include "platform/core/Log.h"

namespace quarrow {

namespace {
// Creates and ends networked objects and keeps the table that finds them by id. CreateOwned serves
// local creations and OnCreateMessage received ones; both instantiate the template, bind it with
// BindEntity, set id and owner, then Register it and only then run the attach callbacks. Every end
// passes through Forget, which takes the entity out of the table and off each link and leaves a
// tombstone. A tombstone remembers the state type of a gone id, so packets that still name it can
// be decoded and dropped.
constexpr std::size_t kMaxTombstones = 4096;
}  // namespace

GameObject* NetSession::Instantiate(int prefabId, const glm::vec3& position,
                                    const glm::quat& rotation) {
    const std::string_view name = model_.PrefabTemplate(prefabId);
    if (name.empty()) {
        Log::Errorf("No networked template with catalogue id {}", prefabId);
        return nullptr;
    }
    return CreateOwned(name, prefabId, position, rotation);
}

GameObject* NetSession::Instantiate(std::string_view templateName, const glm::vec3& position,
                                    const glm::quat& rotation) {
    return CreateOwned(templateName, model_.PrefabIdOf(templateName), position, rotation);
}

// Works without a session: the object gets no id, no table entry and no links, so peers never hear
// of it.
GameObject* NetSession::InstantiateLocal(std::string_view templateName, const glm::vec3& position,
                                         const glm::quat& rotation) {
    GameObject* o = engine_.Instantiate(templateName, position, rotation);
    if (o) NetEntity::AttachLocal(*o);
    return o;
}

GameObject* NetSession::CreateOwned(std::string_view name, int prefabId, const glm::vec3& position,
                                    const glm::quat& rotation) {
    // Checked before anything is built, because the id made below needs the peer number that a
    // client only gets with its welcome.
    if (!IsRunning() || !IsConnected()) {
        Log::Errorf("\"{}\" not created: {}", name,
                    IsRunning() ? "not yet admitted by the host" : "no network session is running");
        return nullptr;
    }
    if (!engine_.HasTemplate(name)) {
        Log::Errorf("No template named \"{}\"", name);
        return nullptr;
    }
    GameObject* o = engine_.Instantiate(name, position, rotation);
    std::string why;
    NetEntity* e = BindEntity(*o, nullptr, why);
    if (!e) {
        Log::Errorf("\"{}\" cannot be networked: {}", name, why);
        engine_.Destroy(*o);
        return nullptr;
    }
    // Pairing the peer number with a local serial lets each peer make unique ids without asking
    // the host: with localPeer_ 3 and nextSerial_ 7 this is {3, 7}, and the next creation gets {3,
    // 8}. It must be set before Register, which files the entity under its id.
    e->id_ = {localPeer_, nextSerial_++};
    e->owner_ = localPeer_;
    e->prefabId_ = prefabId;
    e->templateName_ = std::string(name);
    StateAccess::SetOwner(e->state(), true);
    Register(*e, kNoConnection);
    RunAttached(*e);
    if (rules_) rules_->OnEntityAttached(*e);
    return o;
}

// Ties the object's entity behaviours to one shared State and the state to this session. On
// failure it returns null with the reason in why, before adding or changing a component; the
// caller then destroys the object. A null expected means a local creation, where whatever type the
// template carries will do.
NetEntity* NetSession::BindEntity(GameObject& object, const StateType* expected, std::string& why) {
    const auto behaviours = object.GetComponents<EntityBehaviourBase>();
    if (behaviours.empty()) {
        why = "the template has no entity behaviour";
        return nullptr;
    }
    const StateType* type = &behaviours.front()->stateType();
    for (EntityBehaviourBase* b : behaviours)
        if (&b->stateType() != type) {
            why = "its entity behaviours are bound to different state types";
            return nullptr;
        }
    if (expected && expected != type) {
        why = std::string("the template carries ") + type->name() + ", the creation " +
              expected->name();
        return nullptr;
    }
    NetEntity* e = object.GetComponent<NetEntity>();
    if (!e) e = &object.AddComponent<NetEntity>(*type);
    // Marks the entity as this session's. Destroy and Forget test this pointer to tell it from
    // objects they must leave alone.
    e->session_ = this;
    State& s = e->state();
    StateAccess::SetClock(s, &engine_.time());
    StateAccess::ShareIgnoredWriteLog(s, ignoredWrites_);
    StateAccess::SetInterpolationDelay(s, config_.interpolationDelay);
    return e;
}

// Needs id and owner already set. The source connection gets no link, since it already has the
// entity.
void NetSession::Register(NetEntity& e, ConnectionId source) {
    entities_[e.id()] = &e;
    e.source_ = source;
    // Zero means no value has been applied yet, so the first state packet to carry a property is
    // taken whatever its sequence.
    e.appliedSequence_.assign(std::size_t(e.state().schema().propertyCount()), 0);
    for (auto& [id, link] : links_) {
        if (!link->admitted || link->info.id == source) continue;
        // The host passes everything on; a client sends only what it owns.
        if (IsServer() ? link->info.peer != e.owner() : e.isOwner()) AddLink(*link, e, true);
    }
}

void NetSession::OnCreateMessage(PeerLink& link, CreateMessage& m) {
    const StateType* type = model_.FindStateType(m.stateNumber);
    // A nonzero catalogue id decides the template; the name in the message counts only when the id
    // is 0.
    const std::string name =
        m.prefabId ? std::string(model_.PrefabTemplate(m.prefabId)) : m.templateName;
    if (IsServer()) {
        if (m.id.peer != link.info.peer)
            return RefuseCreation(link, m, "the id belongs to another peer");
        // Tombstones count as in use, so a late or repeated creation cannot revive an id that has
        // ended.
        if (entities_.contains(m.id) || tombstones_.contains(m.id))
            return RefuseCreation(link, m, "the id is already in use");
        const Verdict v =
            rules_ ? rules_->CheckCreate(link.info, {m.id, m.prefabId, name, type}) : Verdict::Ok();
        if (v.action != Verdict::Accept) {
            RefuseCreation(link, m, v.reason);
            if (v.action == Verdict::Disconnect) Expel(link, DisconnectCode::Refused, v.reason);
            return;
        }
    } else if (entities_.contains(m.id) || m.id.peer == localPeer_) {
        ++stats_.protocolErrors;
        Log::Warningf("Ignored a second creation of entity {}", m.id.ToString());
        return;
    }
    if (!engine_.HasTemplate(name))
        return RefuseCreation(link, m, "this game has no template \"" + name + "\"");
    GameObject* o = engine_.Instantiate(name, m.position, m.rotation);
    std::string why;
    NetEntity* e = BindEntity(*o, type, why);
    if (!e) {
        engine_.Destroy(*o);
        return RefuseCreation(link, m, why);
    }
    e->id_ = m.id;
    e->owner_ = m.id.peer;
    e->prefabId_ = m.prefabId;
    e->templateName_ = name;
    State& s = e->state();
    StateAccess::SetOwner(s, false);
    // The message's values are loaded over a reset state, so a property that is absent or not
    // finite keeps its reset value.
    StateAccess::ResetValues(s);
    for (const SnapshotValue& v : m.values) {
        if (!StateAccess::Finite(s.schema().property(v.property), v.value)) {
            ++stats_.refusedValues;
            continue;
        }
        StateAccess::Load(s, v.property, v.value);
    }
    Register(*e, link.info.id);
    RunAttached(*e);
    // Comes after the values are loaded and the entity is registered and attached, so whoever is
    // notified sees the complete entity.
    StateAccess::NotifyLoaded(s, m.fresh);
    if (rules_) rules_->OnEntityAttached(*e);
}

void NetSession::RefuseCreation(PeerLink& link, const CreateMessage& m, const std::string& why) {
    ++stats_.refusedCreations;
    const std::string what =
        m.prefabId ? std::string(model_.PrefabTemplate(m.prefabId)) : m.templateName;
    Log::Warningf("Refused the creation of {} {} from peer {}: {}", what, m.id.ToString(),
                  link.info.peer, why);
    if (!IsServer()) return;
    // Its updates may already be on their way: let them be read and dropped.
    if (m.id.peer == link.info.peer) AddTombstone(m.id, m.stateNumber);
    Outbox(link).Destroy({m.id, why});
}

void NetSession::OnDestroyMessage(PeerLink& link, const DestroyMessage& m) {
    NetEntity* e = FindEntity(m.id);
    if (!e) return;  // already gone here
    // A client skips this test and obeys the host even for entities it owns, which is how a
    // refused creation is undone on the creator's side.
    if (IsServer() && e->owner() != link.info.peer) {
        ++stats_.refusedDestructions;
        Log::Warningf("Refused peer {}'s destruction of {}: only its owner destroys it",
                      link.info.peer, e->Describe());
        return;
    }
    if (!m.refusal.empty()) Log::Warningf("The host refused {}: {}", e->Describe(), m.refusal);
    DestroyEntity(*e, link.info.id);
}

void NetSession::Destroy(GameObject& object) {
    NetEntity* e = object.GetComponent<NetEntity>();
    if (!e || e->session_ != this) {
        engine_.Destroy(object);
        return;
    }
    if (!e->isOwner()) {
        Log::Warningf("Only the owner destroys {}", e->Describe());
        return;
    }
    DestroyEntity(*e, kNoConnection);
}

void NetSession::DestroyEntity(NetEntity& e, ConnectionId except) {
    // Forget comes first and clears session_, so when the object's destruction reports back
    // through OnEntityObjectDestroyed, the second Forget returns at once.
    Forget(e, except, true);
    engine_.Destroy(e.gameObject());
}

void NetSession::OnEntityObjectDestroyed(NetEntity& e) {
    // The owner's object going ends the entity everywhere; a copy going ends only the copy.
    Forget(e, kNoConnection, e.isOwner());
}

void NetSession::Forget(NetEntity& e, ConnectionId except, bool tellPeers) {
    if (e.session_ != this) return;
    // Runs while the entity is still in the table and on its links, so callbacks can still find it
    // by id.
    RunDetached(e);
    e.session_ = nullptr;
    const NetId id = e.id();
    entities_.erase(id);
    AddTombstone(id, e.state().type().number());
    for (auto& [cid, link] : links_) {
        auto it = link->entities.find(id);
        if (it == link->entities.end()) continue;
        // Gone before its creation went out: peers still hear of it (its creation is as reliable
        // as anything else), then of its end. The pending ones before it keep their order.
        if (!it->second.created && tellPeers && cid != except && link->admitted)
            FlushCreations(*link);
        const bool created = it->second.created;
        // Without a flush above, this link still counted the entity as pending. Its creation is
        // dropped unsent, and no destruction follows for something the peer never heard of.
        if (!created) --link->pendingCreations;
        link->entities.erase(it);
        if (created && tellPeers && cid != except && link->admitted)
            Outbox(*link).Destroy({id, {}});
    }
}

// Remembers an id once; a repeat returns early, which keeps the map and the order queue in step.
// Past the limit the oldest goes: the 4097th id pushes out the first.
void NetSession::AddTombstone(NetId id, int stateNumber) {
    if (!tombstones_.emplace(id, stateNumber).second) return;
    tombstoneOrder_.push_back(id);
    if (tombstoneOrder_.size() > kMaxTombstones) {
        tombstones_.erase(tombstoneOrder_.front());
        tombstoneOrder_.pop_front();
    }
}

// Live entities are looked up before tombstones. Null tells the update reader that the id is
// unknown here, so it cannot read past that entity.
const StateSchema* NetSession::KnownSchema(NetId id) const {
    if (auto it = entities_.find(id); it != entities_.end()) return &it->second->state().schema();
    if (auto it = tombstones_.find(id); it != tombstones_.end())
        if (const StateType* t = model_.FindStateType(it->second)) return &t->schema();
    return nullptr;
}

NetEntity* NetSession::FindEntity(NetId id) const {
    auto it = entities_.find(id);
    return it == entities_.end() ? nullptr : it->second;
}

std::vector<NetEntity*> NetSession::entities() const {
    std::vector<NetEntity*> out;
    out.reserve(entities_.size());
    for (const auto& [id, e] : entities_) out.push_back(e);
    return out;
}

}  // namespace quarrow
