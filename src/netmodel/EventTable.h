#pragma once
// Generates a network event from its table of fields F(kind, name), kinds Int, String, Vector
// and EntityRef. An event is created empty, its fields set, and sent to every peer:
//
//   PlaceItemEvent e;  e.ItemName = "Barricade";  ...;  e.Send(engine());
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "net/NetEvent.h"

namespace quarrow {
class Engine;
// Sends through the engine's network session (a warning when there is none).
void SendThroughSession(Engine& engine, const NetEvent& event);

namespace detail {
using EventInt = std::int32_t;
using EventString = std::string;
using EventVector = glm::vec3;
using EventEntityRef = EntityRef;
}  // namespace detail
}  // namespace quarrow

#define QUARROW_EV_MEMBER(kind, name) ::quarrow::detail::Event##kind name{};
#define QUARROW_EV_VISIT(kind, name) v.Field(#name, name);

#define QUARROW_EVENT(Cls, Number, FIELDS)                                       \
    class Cls final : public ::quarrow::NetEvent {                               \
    public:                                                                      \
        static constexpr int kNumber = Number;                                   \
        FIELDS(QUARROW_EV_MEMBER)                                                \
        const char* name() const override { return #Cls; }                       \
        int number() const override { return kNumber; }                          \
        void VisitFields([[maybe_unused]] ::quarrow::FieldVisitor& v) override { \
            FIELDS(QUARROW_EV_VISIT)                                             \
        }                                                                        \
        void DispatchTo(::quarrow::NetListener& listener) const override;        \
        std::unique_ptr<::quarrow::NetEvent> Clone() const override {            \
            return std::make_unique<Cls>(*this);                                 \
        }                                                                        \
        static Cls Create() { return Cls(); }                                    \
        void Send(::quarrow::Engine& engine) const {                             \
            ::quarrow::SendThroughSession(engine, *this);                        \
        }                                                                        \
    };
