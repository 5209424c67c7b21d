#pragma once
// Generates a replicated state type from its table, so no property has hand-written code. A
// table lists rows X(shape, kind, name, length, settings) in property order:
//
//   Value    a single Int, Float, Bool, String, Vector or Transform:
//              T name() const;  void Setname(T v);
//   Array    `length` elements of one kind, reached by index:
//              T name(int i) const;  void Setname(int i, T v);  static constexpr int nameLength
//   Records  `length` nested records of class `kind` (see QUARROW_RECORD):
//              kind name(int i) const;   (a view: name(i).Field(), name(i).SetField(v))
//   Trigger  a one-shot signal:
//              void name();  std::int64_t nameFrame() const;  std::function<void()> Onname;
//
// Getters work on every copy; setters and triggers take effect on the owner only. Settings are
// Plain(), Interpolate(snapDistance) for Transforms, AnimatorTrigger("param") for Triggers.
//
//   #define QUARROW_ENEMY_STATE(X)
//       X(Value, Transform, EnemyTransform, 0, Interpolate(10.0f))
//       X(Value, Float, EnemyHealth, 0, Plain())     (one macro: rows joined by backslashes)
//   QUARROW_STATE(EnemyState, 16, QUARROW_ENEMY_STATE)          // in the header
//   QUARROW_DEFINE_STATE(EnemyState, 16, QUARROW_ENEMY_STATE)   // in one .cpp
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/State.h"

namespace quarrow {

constexpr FieldSettings Plain() {
    return {};
}
constexpr FieldSettings Interpolate(float snapDistance) {
    return {true, snapDistance, nullptr};
}
constexpr FieldSettings AnimatorTrigger(const char* parameter) {
    return {false, 0.0f, parameter};
}

namespace detail {
template <PropertyKind K>
struct KindArg;
template <>
struct KindArg<PropertyKind::Int> {
    using type = std::int32_t;
};
template <>
struct KindArg<PropertyKind::Float> {
    using type = float;
};
template <>
struct KindArg<PropertyKind::Bool> {
    using type = bool;
};
template <>
struct KindArg<PropertyKind::String> {
    using type = std::string_view;
};
template <>
struct KindArg<PropertyKind::Vector> {
    using type = const glm::vec3&;
};
template <>
struct KindArg<PropertyKind::Transform> {
    using type = const NetTransform&;
};
}  // namespace detail

}  // namespace quarrow

// ---- field numbers
#define QUARROW_ST_ENUM(shape, kind, name, length, settings) name,

// ---- schema rows
#define QUARROW_ST_SPEC(shape, kind, name, length, settings) \
    QUARROW_ST_SPEC_##shape(kind, name, length, settings)
#define QUARROW_ST_SPEC_Value(kind, name, length, settings) \
    ::quarrow::FieldSpec{#name, ::quarrow::PropertyKind::kind, 0, nullptr, settings},
#define QUARROW_ST_SPEC_Array(kind, name, length, settings) \
    ::quarrow::FieldSpec{#name, ::quarrow::PropertyKind::kind, length, nullptr, settings},
#define QUARROW_ST_SPEC_Records(kind, name, length, settings) \
    ::quarrow::FieldSpec{#name, ::quarrow::PropertyKind::Record, length, &kind::Schema(), settings},
#define QUARROW_ST_SPEC_Trigger(kind, name, length, settings) \
    ::quarrow::FieldSpec{#name, ::quarrow::PropertyKind::Trigger, 0, nullptr, settings},

// ---- accessors of a state
#define QUARROW_ST_ACCESS(shape, kind, name, length, settings) \
    QUARROW_ST_ACCESS_##shape(kind, name, length)
#define QUARROW_ST_ACCESS_Value(kind, name, length)                                     \
    decltype(auto) name() const {                                                       \
        return ::quarrow::State::Get##kind(Base(Field::name));                          \
    }                                                                                   \
    void Set##name(::quarrow::detail::KindArg<::quarrow::PropertyKind::kind>::type v) { \
        ::quarrow::State::Set##kind(Base(Field::name), v);                              \
    }
#define QUARROW_ST_ACCESS_Array(kind, name, length)                                            \
    static constexpr int name##Length = length;                                                \
    decltype(auto) name(int i) const {                                                         \
        return ::quarrow::State::Get##kind(Element(int(Field::name), i));                      \
    }                                                                                          \
    void Set##name(int i, ::quarrow::detail::KindArg<::quarrow::PropertyKind::kind>::type v) { \
        ::quarrow::State::Set##kind(Element(int(Field::name), i), v);                          \
    }
#define QUARROW_ST_ACCESS_Records(kind, name, length)                                           \
    static constexpr int name##Length = length;                                                 \
    kind name(int i) const {                                                                    \
        return kind(const_cast<::quarrow::State&>(static_cast<const ::quarrow::State&>(*this)), \
                    Element(int(Field::name), i));                                              \
    }
#define QUARROW_ST_ACCESS_Trigger(kind, name, length) \
    void name() {                                     \
        FireTrigger(Base(Field::name));               \
    }                                                 \
    std::int64_t name##Frame() const {                \
        return TriggerFrame(Base(Field::name));       \
    }                                                 \
    std::function<void()> On##name;

// ---- trigger slots, handed to the base in the constructor
#define QUARROW_ST_SLOT(shape, kind, name, length, settings) QUARROW_ST_SLOT_##shape(name)
#define QUARROW_ST_SLOT_Value(name)
#define QUARROW_ST_SLOT_Array(name)
#define QUARROW_ST_SLOT_Records(name)
#define QUARROW_ST_SLOT_Trigger(name) SetTriggerSlot(Base(Field::name), &On##name);

#define QUARROW_STATE(Cls, Number, TABLE)                              \
    class Cls final : public ::quarrow::State {                        \
    public:                                                            \
        static constexpr int kNumber = Number;                         \
        enum class Field : int { TABLE(QUARROW_ST_ENUM) };             \
        static const ::quarrow::StateType& Type();                     \
        Cls();                                                         \
        TABLE(QUARROW_ST_ACCESS)                                       \
                                                                       \
    private:                                                           \
        int Base(Field f) const { return schema().FieldBase(int(f)); } \
    };

#define QUARROW_DEFINE_STATE(Cls, Number, TABLE)                                             \
    static_assert(Cls::kNumber == Number, #Cls ": one schema number in both places");        \
    const ::quarrow::StateType& Cls::Type() {                                                \
        static const ::quarrow::RecordSchema record{#Cls, Number, {TABLE(QUARROW_ST_SPEC)}}; \
        static const ::quarrow::StateType type(                                              \
            record,                                                                          \
            +[]() -> std::unique_ptr<::quarrow::State> { return std::make_unique<Cls>(); }); \
        return type;                                                                         \
    }                                                                                        \
    Cls::Cls() : ::quarrow::State(Type()) {                                                  \
        TABLE(QUARROW_ST_SLOT)                                                               \
    }

// ---- nested records: single values only; a record is a view into its owning state
#define QUARROW_REC_ACCESS(shape, kind, name, length, settings)                         \
    decltype(auto) name() const {                                                       \
        return state_->Get##kind(At(Field::name));                                      \
    }                                                                                   \
    void Set##name(::quarrow::detail::KindArg<::quarrow::PropertyKind::kind>::type v) { \
        state_->Set##kind(At(Field::name), v);                                          \
    }

#define QUARROW_RECORD(Cls, Number, TABLE)                                           \
    class Cls {                                                                      \
    public:                                                                          \
        static constexpr int kNumber = Number;                                       \
        enum class Field : int { TABLE(QUARROW_ST_ENUM) };                           \
        static const ::quarrow::RecordSchema& Schema();                              \
        /* base: the element's first property, or -1 (reads zero, writes nothing) */ \
        Cls(::quarrow::State& state, int base) : state_(&state), base_(base) {}      \
        bool valid() const { return base_ >= 0; }                                    \
        TABLE(QUARROW_REC_ACCESS)                                                    \
                                                                                     \
    private:                                                                         \
        int At(Field f) const { return base_ < 0 ? -1 : base_ + int(f); }            \
        ::quarrow::State* state_;                                                    \
        int base_;                                                                   \
    };

#define QUARROW_DEFINE_RECORD(Cls, Number, TABLE)                                            \
    static_assert(Cls::kNumber == Number, #Cls ": one schema number in both places");        \
    const ::quarrow::RecordSchema& Cls::Schema() {                                           \
        static const ::quarrow::RecordSchema record{#Cls, Number, {TABLE(QUARROW_ST_SPEC)}}; \
        return record;                                                                       \
    }
