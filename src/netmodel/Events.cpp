/*
 * Expands the event list twice, into each class's DispatchTo and into the switch that creates an
 * event from its number, and hands outgoing events to the engine's session.
 */
#include "netmodel/Events.h"

#include "net/NetSession.h"
#include "netmodel/GlobalEventListener.h"
#include "platform/core/Log.h"

namespace quarrow {

// Each event reaches the listeners that implement its interface.
#define QUARROW_DEFINE_DISPATCH(Cls, Number, Listener, FIELDS)               \
    void Cls::DispatchTo(NetListener& listener) const {                      \
        if (auto* l = dynamic_cast<Listener*>(&listener)) l->OnEvent(*this); \
    }
QUARROW_EVENTS(QUARROW_DEFINE_DISPATCH)
#undef QUARROW_DEFINE_DISPATCH

std::unique_ptr<NetEvent> MakeEvent(int number) {
    // Two events with the same number would give duplicate case labels and fail to compile.
    switch (number) {
#define QUARROW_MAKE_EVENT(Cls, Number, Listener, FIELDS) \
    case Number:                                          \
        return std::make_unique<Cls>();
        QUARROW_EVENTS(QUARROW_MAKE_EVENT)
#undef QUARROW_MAKE_EVENT
        default:
            // Callers must check for null before using the result.
            return nullptr;
    }
}

void SendThroughSession(Engine& engine, const NetEvent& event) {
    if (NetSession* session = engine.Get<NetSession>())
        session->Send(event);
    else
        Log::Warningf("{} not sent: this engine has no network session", event.name());
}

}  // namespace quarrow
