/*
 * Gives events their text form, wire encoding, decoding and text clean-up through four visitors
 * over the same VisitFields walk. That walk fixes the field order, so EncodeVisitor and
 * DecodeVisitor must agree on the width and form of a field kind, or the fields after it are
 * misread. Entity references travel as ids only and get their object later, through
 * ResolveEventRefs. A malformed field doesn't stop the walk; the failure stays in the BitReader
 * and is reported at the end.
 */
#include "net/NetEvent.h"

#include <fmt/format.h>

#include <cmath>

#include "net/BitStream.h"
#include "net/NetEntity.h"
#include "net/WireText.h"

namespace quarrow {

// The object is kept even when it has no NetEntity; id_ then stays at its default, and id_ is what
// gets encoded.
EntityRef::EntityRef(GameObject* object) : object_(object) {
    if (!object) return;
    if (NetEntity* e = object->GetComponent<NetEntity>()) id_ = e->id();
}

std::string EntityRef::ToString() const {
    if (GameObject* o = get())
        if (NetEntity* e = o->GetComponent<NetEntity>()) return e->Describe();
    // A valid id without a live entity still names itself, as in "gone 1:3", so logs show which
    // one was meant.
    return id_.valid() ? "gone " + id_.ToString() : "none";
}

namespace {

class TextVisitor final : public FieldVisitor {
public:
    std::string out;
    // The leading space belongs to the field, so an event without fields has no stray space before
    // the closing bracket.
    void Field(const char* n, std::int32_t& v) override { out += fmt::format(" {}={}", n, v); }
    void Field(const char* n, std::string& v) override { out += fmt::format(" {}={}", n, v); }
    void Field(const char* n, glm::vec3& v) override {
        out += fmt::format(" {}=({}, {}, {})", n, v.x, v.y, v.z);
    }
    void Field(const char* n, EntityRef& v) override {
        out += fmt::format(" {}={}", n, v.ToString());
    }
};

class EncodeVisitor final : public FieldVisitor {
public:
    explicit EncodeVisitor(BitWriter& w) : w_(w) {}
    // The sign survives the trip through unsigned: -1 goes out as 0xFFFFFFFF and the decoder's
    // casts turn it back into -1.
    void Field(const char*, std::int32_t& v) override { w_.Write(std::uint32_t(v), 32); }
    void Field(const char*, std::string& v) override { w_.WriteText(v); }
    void Field(const char*, glm::vec3& v) override {
        w_.WriteFloat(v.x);
        w_.WriteFloat(v.y);
        w_.WriteFloat(v.z);
    }
    void Field(const char*, EntityRef& v) override {
        const NetId id = v.id();
        // One bit tells whether peer and serial follow; the decoder reads it first and skips both
        // when it is false.
        w_.WriteBool(id.valid());
        if (!id.valid()) return;
        w_.WriteVar(id.peer);
        w_.WriteVar(id.serial);
    }

private:
    BitWriter& w_;
};

class DecodeVisitor final : public FieldVisitor {
public:
    explicit DecodeVisitor(BitReader& r) : r_(r) {}
    void Field(const char*, std::int32_t& v) override {
        v = std::int32_t(std::uint32_t(r_.Read(32)));
    }
    void Field(const char*, std::string& v) override { v = r_.ReadText(); }
    void Field(const char*, glm::vec3& v) override {
        v.x = r_.ReadFloat();
        v.y = r_.ReadFloat();
        v.z = r_.ReadFloat();
        // One NaN or infinite component fails the event. After an earlier read failure the values
        // mean nothing, so they aren't tested.
        if (r_.ok() && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)))
            r_.Fail("event vector is not finite");
    }
    void Field(const char*, EntityRef& v) override {
        if (!r_.ReadBool()) {
            v = EntityRef();
            return;
        }
        NetId id;
        // The limit is one below kNoPeer, so a reference marked as present can't arrive with the
        // "no peer" number.
        id.peer = PeerId(r_.ReadVar(kNoPeer - 1, "entity reference peer out of range"));
        id.serial = std::uint32_t(r_.ReadVar(0xFFFFFFFFu, "entity reference serial out of range"));
        v = EntityRef::FromId(id);
    }

private:
    BitReader& r_;
};

class CleanVisitor final : public FieldVisitor {
public:
    bool changed = false;
    void Field(const char*, std::int32_t&) override {}
    void Field(const char*, glm::vec3&) override {}
    void Field(const char*, EntityRef&) override {}
    void Field(const char*, std::string& v) override {
        std::string clean = ToWireText(v);
        // Only a real difference sets the flag, and later unchanged texts don't clear it.
        if (clean != v) {
            changed = true;
            v = std::move(clean);
        }
    }
};

}  // namespace

std::string NetEvent::ToString() const {
    TextVisitor v;
    const_cast<NetEvent*>(this)->VisitFields(v);  // the text visitor only reads
    std::string out = "[";
    out += name();
    out += v.out;
    out += ']';
    return out;
}

void EncodeEventFields(NetEvent& e, BitWriter& out) {
    EncodeVisitor v(out);
    e.VisitFields(v);
}

// On false the event may be partly filled, since the fields after the bad one are visited too; the
// caller must discard it.
bool DecodeEventFields(NetEvent& e, BitReader& in) {
    DecodeVisitor v(in);
    e.VisitFields(v);
    return in.ok();
}

bool CleanEventTexts(NetEvent& e) {
    CleanVisitor v;
    e.VisitFields(v);
    return v.changed;
}

}  // namespace quarrow
