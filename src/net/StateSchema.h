#pragma once
// The shape of a replicated state, built once per state type from its table of fields. Arrays
// and nested records are expanded in place into a flat list of properties numbered from 0; that
// number identifies a property on the wire, written with the fewest bits that hold the count.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarrow {

enum class PropertyKind : std::uint8_t {
    Int,        // 32-bit signed, sent whole
    Float,      // 32-bit IEEE single, sent whole
    Bool,       // one bit
    String,     // ASCII text, 7-bit length then 7 bits per character
    Vector,     // three floats
    Transform,  // position (three floats) and rotation (quaternion, four floats)
    Trigger,    // one-shot signal; travels as the owner's 32-bit count of firings
    EntityRef,  // events only: a reference to an entity of the session
    Record,     // a nested record (its fields become properties)
};

struct FieldSettings {
    bool interpolated = false;  // Transform: other copies glide between received values
    float snapDistance = 0.0f;  // ... and jump when the new value is further than this (units)
    const char* animatorTrigger =
        nullptr;  // Trigger: also fires this parameter of a bound animator
};

struct RecordSchema;

// One row of a state type's table.
struct FieldSpec {
    const char* name;
    PropertyKind kind;
    int length = 0;                        // 0: a single value; n > 0: a fixed array of n elements
    const RecordSchema* record = nullptr;  // kind Record: the nested record type
    FieldSettings settings{};
};

// A record type: a state type, a nested record or an event.
struct RecordSchema {
    const char* name;
    int number;  // identifies the record type on the wire
    std::vector<FieldSpec> fields;
};

// One flattened property.
struct PropertyInfo {
    std::string path;  // "ActiveWeapon", "usernames[2]", "WeaponArray[3].WeaponAmmo"
    PropertyKind kind;
    int field;                  // index of the top-level field
    int element;                // array element, or -1
    int subfield;               // field inside the nested record, or -1
    std::uint32_t word = 0;     // first 32-bit word of the value (numeric kinds)
    std::uint16_t text = 0;     // slot among the state's texts (String)
    std::uint16_t trigger = 0;  // slot among the state's triggers (Trigger)
    FieldSettings settings;
    std::uint8_t keyCount = 0;
    std::uint16_t keys[3] = {};  // the subscription paths this property answers to
};

class StateSchema {
public:
    explicit StateSchema(const RecordSchema& record);

    const RecordSchema& record() const { return *record_; }
    int number() const { return record_->number; }
    const char* name() const { return record_->name; }

    int propertyCount() const { return int(properties_.size()); }
    const PropertyInfo& property(int p) const { return properties_[std::size_t(p)]; }
    const std::vector<PropertyInfo>& properties() const { return properties_; }
    // Bits of a property number in an update: the bit width of the property count, at least 1.
    int indexBits() const { return indexBits_; }
    std::uint32_t wordCount() const { return words_; }
    int textCount() const { return texts_; }
    int triggerCount() const { return triggers_; }

    // First property of a top-level field, and the properties per array element.
    int FieldBase(int field) const { return fieldBase_[std::size_t(field)]; }
    int FieldStride(int field) const { return fieldStride_[std::size_t(field)]; }
    int FieldLength(int field) const;             // 1 for a single value
    int FieldIndex(std::string_view name) const;  // -1 when unknown

    // The exact property of a path, or -1.
    int FindProperty(std::string_view path) const;
    // A subscription path: "numPlayers", "usernames[]", "WeaponArray[]",
    // "WeaponArray[].WeaponAmmo" (an array's name alone means every element too). -1 when unknown.
    int FindKey(std::string_view path) const;
    const std::string& keyPath(int key) const { return keyPaths_[std::size_t(key)]; }

    // Data bits of a numeric or trigger property; texts vary with their length.
    static int FixedBits(PropertyKind kind);
    static int Words(PropertyKind kind);

private:
    void AddProperty(PropertyInfo info, std::initializer_list<std::string> keys);
    int KeyFor(const std::string& path);

    const RecordSchema* record_;
    std::vector<PropertyInfo> properties_;
    std::vector<int> fieldBase_, fieldStride_;
    std::unordered_map<std::string, int> byPath_;
    std::unordered_map<std::string, int> keys_;
    std::vector<std::string> keyPaths_;
    int indexBits_ = 1;
    std::uint32_t words_ = 0;
    int texts_ = 0;
    int triggers_ = 0;
};

class State;

// A state type: its schema and how to make an instance. One static object per type.
class StateType {
public:
    using Factory = std::unique_ptr<State> (*)();
    StateType(const RecordSchema& record, Factory factory);
    const StateSchema& schema() const { return schema_; }
    int number() const { return schema_.number(); }
    const char* name() const { return schema_.name(); }
    std::unique_ptr<State> Create() const;

private:
    StateSchema schema_;
    Factory factory_;
};

}  // namespace quarrow
