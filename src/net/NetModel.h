#pragma once
// What the networking layer is told about the game: its state types, events and template
// catalogue, and the host's rules for what clients may send. src/netmodel provides the game's.
#include <memory>
#include <string>
#include <string_view>

#include "net/NetEvent.h"
#include "net/NetListener.h"
#include "net/StateSchema.h"

namespace quarrow {

class NetEntity;
class NetSession;

// What a client asked the host to create.
struct CreateRequest {
    NetId id;
    int prefabId = 0;  // 0: by template name
    std::string_view templateName;
    const StateType* type = nullptr;
};

// The host's answer to something a client sent.
struct Verdict {
    enum Action { Accept, Drop, Disconnect } action = Accept;
    std::string reason;  // why it was refused: logged, and told to a disconnected client

    static Verdict Ok() { return {}; }
    static Verdict Refuse(std::string why) { return {Drop, std::move(why)}; }
    static Verdict Expel(std::string why) { return {Disconnect, std::move(why)}; }
};

// The host's checks beyond the wire format. One per running session, on the host only; the
// host's own actions are not checked.
class SessionRules {
public:
    virtual ~SessionRules() = default;
    virtual Verdict CheckCreate(const Connection&, const CreateRequest&) { return Verdict::Ok(); }
    // May clean fields in place; runs before the event is delivered or passed on.
    virtual Verdict CheckEvent(const Connection&, NetEvent&) { return Verdict::Ok(); }
    virtual void OnConnectionClosed(const Connection&) {}
    // The host loaded a scene through the session.
    virtual void OnSceneLoad(const std::string& /*scene*/) {}
    virtual void OnEntityAttached(NetEntity&) {}
};

class NetModel {
public:
    virtual ~NetModel() = default;
    virtual const StateType* FindStateType(int number) const = 0;
    // A fresh event of the type, or null for an unknown number.
    virtual std::unique_ptr<NetEvent> MakeEvent(int number) const = 0;
    // Catalogue: template of an id ("" when unknown) and id of a template (0 when none).
    virtual std::string_view PrefabTemplate(int prefabId) const = 0;
    virtual int PrefabIdOf(std::string_view templateName) const = 0;
    // States whose readers need them whole and in order (a set of values only meaningful
    // together) travel on the reliable channel, in the same budgeted updates.
    virtual bool SendsReliably(const StateType&) const { return false; }
    virtual std::unique_ptr<SessionRules> MakeRules(NetSession&) const {
        return std::make_unique<SessionRules>();
    }
};

}  // namespace quarrow
