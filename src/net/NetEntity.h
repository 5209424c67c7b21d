#pragma once
// The network identity of a scene object: its id, owner, template and replicated state. The
// session adds it when it creates or receives an entity; an object built without the session
// gets a local one (its own owner, replicated nowhere) the first time a behaviour asks for it.
#include <memory>
#include <string>
#include <vector>

#include "net/NetTypes.h"
#include "net/State.h"
#include "platform/core/Component.h"

namespace quarrow {

class NetSession;
class NetEntity;
void RunAttached(NetEntity& entity);
void RunDetached(NetEntity& entity);

class NetEntity final : public Component {
public:
    explicit NetEntity(const StateType& type);
    ~NetEntity() override;

    NetId id() const { return id_; }
    PeerId owner() const { return owner_; }
    bool isOwner() const { return state_->isOwner(); }
    // Attached to a running session (false for local objects and after detaching).
    bool isAttached() const { return session_ != nullptr; }
    int prefabId() const { return prefabId_; }  // 0 when created by template name
    const std::string& templateName() const { return templateName_; }
    State& state() { return *state_; }
    const State& state() const { return *state_; }
    NetSession* session() const { return session_; }
    // "Player 1:3" (template and id), for logs and event texts.
    std::string Describe() const;

    // Attaches an object built without the session as a local entity: its behaviours get
    // Attached() now, as networked ones do when the session creates them.
    static NetEntity* AttachLocal(GameObject& object);

    void OnDestroy() override;

private:
    friend class NetSession;
    friend void RunAttached(NetEntity&);
    friend void RunDetached(NetEntity&);
    std::unique_ptr<State> state_;
    NetId id_;
    PeerId owner_ = kNoPeer;
    int prefabId_ = 0;
    std::string templateName_;
    NetSession* session_ = nullptr;
    bool attachedCalled_ = false;
    bool detaching_ = false;
    // Remote copies: where their updates come from, and the newest packet each property holds.
    ConnectionId source_ = kNoConnection;
    std::vector<std::uint32_t> appliedSequence_;
};

// Runs Attached() / Detached() on every entity behaviour of the object, once each.
void RunAttached(NetEntity& entity);
void RunDetached(NetEntity& entity);

}  // namespace quarrow
