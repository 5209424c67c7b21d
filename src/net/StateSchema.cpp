/*
 * Flattens a record's table of fields into numbered properties and answers lookups on the result
 * by field name, exact path or subscription path. The constructor walks the fields in table order
 * and hands each property to AddProperty, which assigns its number, storage offset, slots and keys
 * from running counters. Reordering a table therefore renumbers its properties, and peers must
 * build from the same table to agree. The record is kept by pointer, so it must outlive the
 * schema.
 */
#include "net/StateSchema.h"

#include <bit>
#include <cassert>
#include <stdexcept>

#include "net/NetTypes.h"
#include "net/State.h"

namespace quarrow {

int StateSchema::FixedBits(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Int:
        case PropertyKind::Float:
        case PropertyKind::Trigger:
            return 32;
        case PropertyKind::Bool:
            return 1;
        case PropertyKind::Vector:
            return 96;
        case PropertyKind::Transform:
            return 224;
        // String, EntityRef and Record get 0, which is not a real size: a string's bits depend on
        // its length.
        default:
            return 0;
    }
}

// Storage size in 32-bit words, not wire size: a Bool fills a whole word though it is sent as one
// bit.
int StateSchema::Words(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Int:
        case PropertyKind::Float:
        case PropertyKind::Bool:
        case PropertyKind::Trigger:
            return 1;
        case PropertyKind::Vector:
            return 3;
        case PropertyKind::Transform:
            return 7;
        default:
            return 0;
    }
}

StateSchema::StateSchema(const RecordSchema& record) : record_(&record) {
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
        const FieldSpec& row = record.fields[f];
        const int field = int(f);
        // Taken before the field's properties are added, so it is the number of the first one.
        // Element e, subfield s then sits at base + e * stride + s: base 5, stride 2, element 2,
        // subfield 1 gives 10.
        fieldBase_.push_back(propertyCount());
        const bool array = row.length > 0;
        const int length = array ? row.length : 1;
        const std::string name = row.name;
        if (row.kind == PropertyKind::Record) {
            if (!row.record) throw std::logic_error(name + ": a record field needs its record");
            const auto& sub = row.record->fields;
            fieldStride_.push_back(int(sub.size()));
            for (int e = 0; e < length; ++e)
                for (std::size_t s = 0; s < sub.size(); ++s) {
                    if (sub[s].kind == PropertyKind::Record || sub[s].length > 0)
                        throw std::logic_error(name + ": nested records hold single values only");
                    const std::string sn = sub[s].name;
                    PropertyInfo info{};
                    info.kind = sub[s].kind;
                    info.field = field;
                    info.element = array ? e : -1;
                    info.subfield = int(s);
                    info.settings = sub[s].settings;
                    if (array) {
                        info.path = name + "[" + std::to_string(e) + "]." + sn;
                        AddProperty(std::move(info), {name, name + "[]", name + "[]." + sn});
                    } else {
                        info.path = name + "." + sn;
                        AddProperty(std::move(info), {name, name + "." + sn});
                    }
                }
            continue;
        }
        fieldStride_.push_back(1);
        for (int e = 0; e < length; ++e) {
            PropertyInfo info{};
            info.kind = row.kind;
            info.field = field;
            info.element = array ? e : -1;
            info.subfield = -1;
            info.settings = row.settings;
            if (array) {
                info.path = name + "[" + std::to_string(e) + "]";
                AddProperty(std::move(info), {name, name + "[]"});
            } else {
                info.path = name;
                AddProperty(std::move(info), {name});
            }
        }
    }
    // The width must hold the count, not just the highest number, so 4 properties take 3 bits. An
    // empty record would give 0, which is raised to 1.
    indexBits_ = std::max(1, int(std::bit_width(unsigned(properties_.size()))));
}

void StateSchema::AddProperty(PropertyInfo info, std::initializer_list<std::string> keys) {
    if (info.kind == PropertyKind::Record) throw std::logic_error(info.path + ": bad kind");
    // The offset is read before it advances: an Int then a Transform get words 0 and 1, and the
    // next property starts at 8. A String adds no words.
    info.word = words_;
    words_ += std::uint32_t(Words(info.kind));
    if (info.kind == PropertyKind::String) info.text = std::uint16_t(texts_++);
    if (info.kind == PropertyKind::Trigger) info.trigger = std::uint16_t(triggers_++);
    for (const std::string& k : keys) info.keys[info.keyCount++] = std::uint16_t(KeyFor(k));
    // The size before the push is this property's number, so this must precede push_back, which
    // also moves info away.
    byPath_.emplace(info.path, int(properties_.size()));
    properties_.push_back(std::move(info));
}

int StateSchema::KeyFor(const std::string& path) {
    // The new number is used only if the path is not yet known; a repeat, such as the array's name
    // for each further element, returns the number it already has.
    auto [it, inserted] = keys_.emplace(path, int(keyPaths_.size()));
    if (inserted) keyPaths_.push_back(path);
    return it->second;
}

int StateSchema::FieldLength(int field) const {
    const int len = record_->fields[std::size_t(field)].length;
    return len > 0 ? len : 1;
}

int StateSchema::FieldIndex(std::string_view name) const {
    for (std::size_t f = 0; f < record_->fields.size(); ++f)
        if (name == record_->fields[f].name) return int(f);
    return -1;
}

int StateSchema::FindProperty(std::string_view path) const {
    auto it = byPath_.find(std::string(path));
    return it == byPath_.end() ? -1 : it->second;
}

int StateSchema::FindKey(std::string_view path) const {
    auto it = keys_.find(std::string(path));
    return it == keys_.end() ? -1 : it->second;
}

StateType::StateType(const RecordSchema& record, Factory factory)
    : schema_(record), factory_(factory) {}

std::unique_ptr<State> StateType::Create() const {
    return factory_();
}

std::string NetId::ToString() const {
    if (!valid()) return "none";
    return std::to_string(peer) + ":" + std::to_string(serial);
}

}  // namespace quarrow
