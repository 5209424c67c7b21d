/*
 * Packs session messages into bit-level packets and reads them back with checks on what arrives.
 * Each MessageWriter method appends a type number and its fields to body_, and Take puts the
 * message count in front. ReadMessages reads that count and lets ReadOne choose the decoder by
 * type, with the NetModel supplying the state schemas and events that give the fields their
 * layout. Writer and reader must agree on the order and width of the fields, since nothing in the
 * packet describes them. A failure anywhere discards the whole packet.
 */
#include "net/Messages.h"

#include <cmath>

#include "net/NetEntity.h"
#include "net/NetModel.h"
#include "net/StatePackets.h"

namespace quarrow {

namespace {

// These numbers travel in packets, so reordering or inserting entries changes the protocol. 0 is
// left unassigned and is rejected as an unknown type.
enum MessageType : int {
    kHello = 1,
    kWelcome,
    kGoodbye,
    kLoadScene,
    kSceneLoaded,
    kCreate,
    kDestroy,
    kEvent,
    kUpdate,
    kLastType = kUpdate,
};
// Four bits hold 0 to 15, so kLastType must stay at or below 15.
constexpr int kTypeBits = 4;
constexpr int kMaxPrefabId = 1023;
constexpr int kMaxSchemaNumber = 255;

// Small numbers are cheap: peer 1 and serial 5 take 3 + 5 = 8 bits.
void WriteId(BitWriter& w, NetId id) {
    w.WriteVar(id.peer);
    w.WriteVar(id.serial);
}

// The result means something only while r.ok() holds, which callers check before they act on it.
NetId ReadId(BitReader& r) {
    NetId id;
    id.peer = PeerId(r.ReadVar(kNoPeer - 1, "entity peer out of range"));
    id.serial = std::uint32_t(r.ReadVar(0xFFFFFFFFull, "entity id out of range"));
    return id;
}

// Floats are read from the packet as they come, so they can be NaN or infinite; one such value in
// a pose would spread through transform calculations.
bool Finite(std::initializer_list<float> fs) {
    for (float f : fs)
        if (!std::isfinite(f)) return false;
    return true;
}

// Checks run from the outside in: the state number must name a known type before its schema can
// bound the number of values, and each property number is checked before it is used to decode.
bool ReadCreate(BitReader& r, const NetModel& model, CreateMessage& m) {
    m.id = ReadId(r);
    if (r.ReadBool()) {
        m.prefabId = int(r.ReadVar(kMaxPrefabId, "catalogue id out of range"));
        // ok() is tested first so that the model is not asked about a number from a failed read.
        if (r.ok() && model.PrefabTemplate(m.prefabId).empty()) r.Fail("unknown catalogue id");
    } else {
        m.templateName = r.ReadText();
        if (r.ok() && m.templateName.empty()) r.Fail("creation without a template");
    }
    m.stateNumber = int(r.ReadVar(kMaxSchemaNumber, "state number out of range"));
    if (!r.ok()) return false;
    const StateType* type = model.FindStateType(m.stateNumber);
    if (!type) {
        r.Fail("unknown state type");
        return false;
    }
    // Braces guarantee evaluation from left to right, so the reads follow the order in the packet;
    // the arguments of an ordinary function call would not.
    m.position = {r.ReadFloat(), r.ReadFloat(), r.ReadFloat()};
    // The packet carries x, y, z, w while the constructor takes w first, so the parts are read
    // into variables before the call.
    const float x = r.ReadFloat(), y = r.ReadFloat(), z = r.ReadFloat(), w = r.ReadFloat();
    m.rotation = glm::quat(w, x, y, z);
    if (r.ok() && !Finite({m.position.x, m.position.y, m.position.z, x, y, z, w}))
        r.Fail("creation pose is not finite");
    m.fresh = r.ReadBool();
    const StateSchema& schema = type->schema();
    const std::uint64_t n =
        r.ReadVar(std::uint64_t(schema.propertyCount()), "more snapshot values than properties");
    if (!r.ok()) return false;
    m.values.resize(std::size_t(n));  // bounded by the schema, not by the packet
    int last = -1;
    for (SnapshotValue& v : m.values) {
        const int p = int(r.Read(schema.indexBits()));
        // Strictly ascending numbers also rule out duplicates: 2, 5 passes, while 5, 5 and 5, 2
        // fail. Starting last at -1 lets property 0 come first.
        if (r.ok() && (p >= schema.propertyCount() || p <= last))
            r.Fail("snapshot property numbers out of order or range");
        if (!r.ok()) return false;
        last = p;
        v.property = std::uint16_t(p);
        if (!StateAccess::Decode(schema, p, r, v.value)) return false;
    }
    return r.ok();
}

// Values numbered by the schema, ascending; at most the budget of one update.
bool ReadUpdate(BitReader& r, const NetModel& model, UpdateMessage& m) {
    m.id = ReadId(r);
    m.stateNumber = int(r.ReadVar(kMaxSchemaNumber, "state number out of range"));
    if (!r.ok()) return false;
    const StateType* type = model.FindStateType(m.stateNumber);
    // A type without properties has nothing to update, so it is refused like an unknown one.
    if (!type || type->schema().propertyCount() == 0) {
        r.Fail("update of an unknown state type");
        return false;
    }
    const StateSchema& schema = type->schema();
    const std::uint64_t n =
        r.ReadVar(kMaxPropertiesPerUpdate, "more than 16 properties in an update");
    if (r.ok() && n == 0) r.Fail("an update without properties");
    if (!r.ok()) return false;
    m.values.resize(std::size_t(n));
    int last = -1, bits = 0;
    for (SnapshotValue& v : m.values) {
        const int p = int(r.Read(schema.indexBits()));
        if (r.ok() && (p >= schema.propertyCount() || p <= last))
            r.Fail("update property numbers out of order or range");
        if (!r.ok()) return false;
        last = p;
        v.property = std::uint16_t(p);
        if (!StateAccess::Decode(schema, p, r, v.value)) return false;
        const PropertyInfo& info = schema.property(p);
        // Counts the values alone, not their property numbers, towards the budget checked after
        // the loop.
        bits += info.kind == PropertyKind::String ? TextBits(v.value.text)
                                                  : StateSchema::FixedBits(info.kind);
    }
    // A single value may exceed the budget, otherwise a long text could never be sent: 127
    // characters take 7 + 127 * 7 = 896 bits.
    if (n > 1 && bits > kMaxUpdateDataBits) r.Fail("update over 512 bits of values");
    return r.ok();
}

// Returns false to end the packet. Some cases append their message before the final ok() check, so
// out may hold one built from failed reads; ReadMessages clears it then.
bool ReadOne(BitReader& r, const NetModel& model, std::vector<Message>& out) {
    const int type = int(r.Read(kTypeBits));
    if (!r.ok()) return false;
    switch (type) {
        case kHello:
            out.push_back(HelloMessage{std::uint32_t(r.Read(32))});
            break;
        case kWelcome:
            out.push_back(WelcomeMessage{PeerId(r.ReadVar(kNoPeer - 1, "peer out of range"))});
            break;
        case kGoodbye: {
            GoodbyeMessage m;
            m.code = DisconnectCode(
                r.ReadVar(std::uint64_t(DisconnectCode::ProtocolError), "unknown disconnect code"));
            m.reason = r.ReadText();
            out.push_back(std::move(m));
            break;
        }
        case kLoadScene:
            out.push_back(LoadSceneMessage{r.ReadText()});
            break;
        case kSceneLoaded:
            out.push_back(SceneLoadedMessage{r.ReadText()});
            break;
        case kCreate: {
            CreateMessage m;
            if (!ReadCreate(r, model, m)) return false;
            out.push_back(std::move(m));
            break;
        }
        case kDestroy: {
            DestroyMessage m;
            m.id = ReadId(r);
            m.refusal = r.ReadText();
            out.push_back(std::move(m));
            break;
        }
        case kEvent: {
            EventMessage m;
            m.raisedBy = PeerId(r.ReadVar(kNoPeer - 1, "event sender out of range"));
            const int number = int(r.ReadVar(kMaxSchemaNumber, "event number out of range"));
            // A failed read must not reach MakeEvent, where its number could still match a
            // registered event.
            if (!r.ok()) return false;
            m.event = model.MakeEvent(number);
            if (!m.event) {
                r.Fail("unknown event type");
                return false;
            }
            if (!DecodeEventFields(*m.event, r)) return false;
            out.push_back(std::move(m));
            break;
        }
        case kUpdate: {
            UpdateMessage m;
            if (!ReadUpdate(r, model, m)) return false;
            out.push_back(std::move(m));
            break;
        }
        default:
            // Messages carry no length, so an unknown one cannot be skipped and the rest of the
            // packet is unreadable.
            r.Fail("unknown message type");
            return false;
    }
    return r.ok();
}

}  // namespace

// Each message begins here, which keeps count_ equal to the number of messages in body_.
void MessageWriter::Type(int t) {
    body_.Write(std::uint64_t(t), kTypeBits);
    ++count_;
}

void MessageWriter::Hello(const HelloMessage& m) {
    Type(kHello);
    body_.Write(m.protocol, 32);
}

void MessageWriter::Welcome(const WelcomeMessage& m) {
    Type(kWelcome);
    body_.WriteVar(m.peer);
}

void MessageWriter::Goodbye(const GoodbyeMessage& m) {
    Type(kGoodbye);
    body_.WriteVar(std::uint64_t(m.code));
    body_.WriteText(m.reason);
}

void MessageWriter::LoadScene(const LoadSceneMessage& m) {
    Type(kLoadScene);
    body_.WriteText(m.scene);
}

void MessageWriter::SceneLoaded(const SceneLoadedMessage& m) {
    Type(kSceneLoaded);
    body_.WriteText(m.scene);
}

// Writes a live entity with its current local pose and those properties that differ from their
// default. The layout must match ReadCreate and the overload below.
void MessageWriter::Create(const NetEntity& e, bool fresh) {
    Type(kCreate);
    WriteId(body_, e.id());
    body_.WriteBool(e.prefabId() != 0);
    if (e.prefabId() != 0)
        body_.WriteVar(std::uint64_t(e.prefabId()));
    else
        body_.WriteText(e.templateName());
    const State& s = e.state();
    body_.WriteVar(std::uint64_t(s.type().number()));
    const Transform& t = e.gameObject().transform();
    for (float f : {t.localPosition.x, t.localPosition.y, t.localPosition.z, t.localRotation.x,
                    t.localRotation.y, t.localRotation.z, t.localRotation.w})
        body_.WriteFloat(f);
    body_.WriteBool(fresh);
    const StateSchema& schema = s.schema();
    int n = 0;
    // The count precedes the values, so the properties are walked twice with the same test. If
    // only 1 and 3 of five differ, this writes 2, then number and value of 1, then of 3.
    for (int p = 0; p < schema.propertyCount(); ++p) n += StateAccess::IsDefault(s, p) ? 0 : 1;
    body_.WriteVar(std::uint64_t(n));
    for (int p = 0; p < schema.propertyCount(); ++p) {
        if (StateAccess::IsDefault(s, p)) continue;
        body_.Write(std::uint64_t(p), schema.indexBits());
        StateAccess::Encode(s, p, body_);
    }
}

// Writes a creation held as a message rather than as a live entity. The schema must be the one of
// m.stateNumber, and m.values must be in ascending order of property, or the reader refuses the
// packet.
void MessageWriter::Create(const CreateMessage& m, const StateSchema& schema) {
    Type(kCreate);
    WriteId(body_, m.id);
    body_.WriteBool(m.prefabId != 0);
    if (m.prefabId != 0)
        body_.WriteVar(std::uint64_t(m.prefabId));
    else
        body_.WriteText(m.templateName);
    body_.WriteVar(std::uint64_t(m.stateNumber));
    for (float f : {m.position.x, m.position.y, m.position.z, m.rotation.x, m.rotation.y,
                    m.rotation.z, m.rotation.w})
        body_.WriteFloat(f);
    body_.WriteBool(m.fresh);
    body_.WriteVar(m.values.size());
    for (const SnapshotValue& v : m.values) {
        body_.Write(v.property, schema.indexBits());
        // The width follows the property's kind, as the reader's decoder expects: text with its
        // length, a bool as one bit, anything else as whole 32-bit words.
        const PropertyInfo& info = schema.property(v.property);
        if (info.kind == PropertyKind::String)
            body_.WriteText(v.value.text);
        else if (info.kind == PropertyKind::Bool)
            body_.Write(v.value.words[0] ? 1 : 0, 1);
        else
            for (int i = 0; i < StateSchema::Words(info.kind); ++i)
                body_.Write(v.value.words[i], 32);
    }
}

void MessageWriter::Destroy(const DestroyMessage& m) {
    Type(kDestroy);
    WriteId(body_, m.id);
    body_.WriteText(m.refusal);
}

void MessageWriter::Event(PeerId raisedBy, NetEvent& event) {
    Type(kEvent);
    body_.WriteVar(raisedBy);
    body_.WriteVar(std::uint64_t(event.number()));
    EncodeEventFields(event, body_);
}

// The caller passes between 1 and kMaxPropertiesPerUpdate property numbers, ascending and without
// duplicates. Nothing is checked here, but ReadUpdate rejects the packet otherwise.
void MessageWriter::Update(NetId id, const State& state,
                           std::span<const std::uint16_t> properties) {
    Type(kUpdate);
    WriteId(body_, id);
    body_.WriteVar(std::uint64_t(state.type().number()));
    body_.WriteVar(properties.size());
    for (std::uint16_t p : properties) {
        body_.Write(p, state.schema().indexBits());
        StateAccess::Encode(state, p, body_);
    }
}

std::vector<std::uint8_t> MessageWriter::Take() {
    // The count is known only now but must come first, and its length varies, so body_ is appended
    // at whatever bit follows: with two messages the count takes 3 bits and the body starts at bit
    // 3.
    BitWriter packet;
    packet.WriteVar(std::uint64_t(count_));
    packet.Append(body_);
    std::vector<std::uint8_t> bytes = packet.Finish();
    // Leaves the writer empty for the next packet. Calling Take without any message yields a count
    // of 0, which ReadMessages refuses.
    body_.Clear();
    count_ = 0;
    return bytes;
}

// All or nothing: on failure out is empty and error says why; on success error is left as it was.
bool ReadMessages(std::span<const std::uint8_t> packet, const NetModel& model,
                  std::vector<Message>& out, std::string& error) {
    out.clear();
    BitReader r(packet);
    // Each message takes at least its type bits, so the count is bounded by the packet.
    const std::uint64_t n =
        r.ReadVar(r.remaining() / kTypeBits, "more messages than the packet holds");
    for (std::uint64_t i = 0; i < n && r.ok(); ++i)
        if (!ReadOne(r, model, out)) break;
    // Data left over means that the two sides disagree about the layout, even though each message
    // decoded.
    if (r.ok() && !r.AtEnd()) r.Fail("bytes after the last message");
    if (r.ok() && n == 0) r.Fail("empty packet");
    if (!r.ok()) {
        error = r.error();
        out.clear();
        return false;
    }
    return true;
}

}  // namespace quarrow
