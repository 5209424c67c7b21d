#pragma once
// A one-shot message to every peer of the session, the sender included, reliable and in the
// sender's order. Concrete events (src/netmodel) are plain records whose fields a visitor walks,
// so encoding, decoding, text form and clean-up are written once here.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "net/NetTypes.h"
#include "net/StateSchema.h"
#include "platform/core/Engine.h"

namespace quarrow {

class NetListener;

// A reference to an entity of the session. On a receiving peer it resolves to that peer's copy
// of the entity, or to nothing once the entity no longer exists there.
class EntityRef {
public:
    EntityRef() = default;
    // The entity of a scene object (nothing when the object is not a networked entity).
    EntityRef(GameObject* object);
    static EntityRef FromId(NetId id) {
        EntityRef r;
        r.id_ = id;
        return r;
    }

    NetId id() const { return id_; }
    GameObject* get() const { return object_.get(); }
    explicit operator bool() const { return get() != nullptr; }
    // "Player 1:3", or "none".
    std::string ToString() const;
    // Points the reference at the receiving peer's copy (the session does this on delivery).
    void Resolve(GameObject* object) { object_ = ObjectRef(object); }

private:
    NetId id_;
    ObjectRef object_;
};

// Walks the fields of an event in their order.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, std::int32_t& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, glm::vec3& value) = 0;
    virtual void Field(const char* name, EntityRef& value) = 0;
};

class NetEvent {
public:
    virtual ~NetEvent() = default;
    // Name and wire number of the event type.
    virtual const char* name() const = 0;
    virtual int number() const = 0;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
    virtual void DispatchTo(NetListener& listener) const = 0;
    virtual std::unique_ptr<NetEvent> Clone() const = 0;

    // "[PlaceItemEvent ItemName=Barricade DesiredPosition=(2, -1, 4) Username=ann
    //  PlayerEntity=Player 1:1]"; "[EndGameEvent]" without fields.
    std::string ToString() const;

    // The peer that raised it (set when it is delivered; the local peer for its own events).
    PeerId raisedBy = kNoPeer;
};

// Encoding of an event's fields: kinds as in states, entity references as peer and serial.
void EncodeEventFields(NetEvent& e, class BitWriter& out);
// False, with the reason in the reader, when the fields are malformed.
bool DecodeEventFields(NetEvent& e, class BitReader& in);
// Texts made ASCII and cut to the limit (returns whether anything changed).
bool CleanEventTexts(NetEvent& e);
// Every entity reference of the event, resolved through fn(id) -> GameObject* (or null).
template <typename Fn>
void ResolveEventRefs(NetEvent& e, Fn&& fn);

// ---------------------------------------------------------------- implementation

namespace detail {
template <typename Fn>
class RefVisitor final : public FieldVisitor {
public:
    explicit RefVisitor(Fn& fn) : fn_(fn) {}
    void Field(const char*, std::int32_t&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, glm::vec3&) override {}
    void Field(const char*, EntityRef& r) override { r.Resolve(fn_(r.id())); }

private:
    Fn& fn_;
};
}  // namespace detail

template <typename Fn>
void ResolveEventRefs(NetEvent& e, Fn&& fn) {
    detail::RefVisitor<std::remove_reference_t<Fn>> v(fn);
    e.VisitFields(v);
}

}  // namespace quarrow
