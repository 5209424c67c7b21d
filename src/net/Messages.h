#pragma once
// Messages of the reliable channel. A packet holds Exp-Golomb(count) messages, each a 4-bit type
// and its fields; a decoder reads the whole packet before anything acts on it, so a malformed
// packet changes nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "net/BitStream.h"
#include "net/NetEvent.h"
#include "net/NetTypes.h"
#include "net/StateAccess.h"

namespace quarrow {

class NetEntity;
class NetModel;

// Bumped whenever the wire format or the replicated model changes.
constexpr std::uint32_t kProtocolVersion = 0x51520001;  // "QR" 1

struct HelloMessage {  // client -> host, first thing after connecting
    std::uint32_t protocol = kProtocolVersion;
};
struct WelcomeMessage {  // host -> client: admitted, with its peer number
    PeerId peer = kNoPeer;
};
struct GoodbyeMessage {  // either way, just before a deliberate disconnect
    DisconnectCode code = DisconnectCode::Unknown;
    std::string reason;
};
struct LoadSceneMessage {  // host -> client
    std::string scene;
};
struct SceneLoadedMessage {  // client -> host
    std::string scene;
};
struct SnapshotValue {
    std::uint16_t property = 0;
    PropertyValue value;
};
struct CreateMessage {
    NetId id;
    int prefabId = 0;          // catalogue id, or 0 ...
    std::string templateName;  // ... and the template by name
    int stateNumber = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool fresh = false;  // just created (not a late joiner's catch-up): fired triggers run
    std::vector<SnapshotValue> values;  // every property that differs from its zero value
};
struct DestroyMessage {
    NetId id;
    std::string refusal;  // host -> client: why the client's own entity was not admitted
};
struct EventMessage {
    PeerId raisedBy = kNoPeer;
    std::unique_ptr<NetEvent> event;
};
// A state update of an entity whose type the model sends reliably: the same budget as on the
// unreliable channel, but in order with creations and events.
struct UpdateMessage {
    NetId id;
    int stateNumber = 0;
    std::vector<SnapshotValue> values;
};

using Message =
    std::variant<HelloMessage, WelcomeMessage, GoodbyeMessage, LoadSceneMessage, SceneLoadedMessage,
                 CreateMessage, DestroyMessage, EventMessage, UpdateMessage>;

// Accumulates the messages of one reliable packet.
class MessageWriter {
public:
    void Hello(const HelloMessage& m);
    void Welcome(const WelcomeMessage& m);
    void Goodbye(const GoodbyeMessage& m);
    void LoadScene(const LoadSceneMessage& m);
    void SceneLoaded(const SceneLoadedMessage& m);
    // The entity's current state goes with it.
    void Create(const NetEntity& entity, bool fresh);
    // A creation spelled out (tests and tools); values are numbered by the schema.
    void Create(const CreateMessage& m, const StateSchema& schema);
    void Destroy(const DestroyMessage& m);
    void Event(PeerId raisedBy, NetEvent& event);
    void Update(NetId id, const State& state, std::span<const std::uint16_t> properties);

    int count() const { return count_; }
    std::size_t byteCount() const { return body_.byteCount() + 9; }
    bool empty() const { return count_ == 0; }
    // The packet: count, then the messages. Resets the writer.
    std::vector<std::uint8_t> Take();

private:
    void Type(int t);
    BitWriter body_;
    int count_ = 0;
};

// Reads a whole reliable packet. False, with error set, when anything in it is malformed;
// out then holds nothing.
bool ReadMessages(std::span<const std::uint8_t> packet, const NetModel& model,
                  std::vector<Message>& out, std::string& error);

}  // namespace quarrow
