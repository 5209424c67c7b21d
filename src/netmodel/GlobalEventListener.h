#pragma once
// The listener interfaces of the twelve events, and GlobalEventListener, the base of components
// that receive session-wide events and the networking layer's callbacks. Its handlers do
// nothing; a component overrides those it needs:
//
//   class InGameManager : public GlobalEventListener {
//       void OnEvent(const EndGameEvent&) override { EndGame(); }
//   };
//
// Handlers run on the main thread between frames, once per event and listener, while the
// component is active. Keep nothing of the event beyond the call.
#include "net/NetListener.h"
#include "netmodel/Events.h"

namespace quarrow {

#define QUARROW_LISTENER_INTERFACE(Cls, Number, Listener, FIELDS) \
    class Listener {                                              \
    public:                                                       \
        virtual ~Listener() = default;                            \
        virtual void OnEvent(const Cls& evnt) = 0;                \
    };
QUARROW_EVENTS(QUARROW_LISTENER_INTERFACE)
#undef QUARROW_LISTENER_INTERFACE

class GlobalEventListener : public NetListener,
                            public IPlayerConnectedEventListener,
                            public ISpawnPowerUpTextEventListener,
                            public IEndGameEventListener,
                            public IPlayAgainEventListener,
                            public IPlayerLoadedEventListener,
                            public IChangedCostumeEventListener,
                            public IPlaceItemEventListener,
                            public IRemoveItemEventListener,
                            public ILoadedInEventListener,
                            public IRequestIntersceneGlobalListener,
                            public ISendIntersceneGlobalListener,
                            public ISetLightingLateListener {
public:
#define QUARROW_NO_OP_HANDLER(Cls, Number, Listener, FIELDS) \
    void OnEvent(const Cls&) override {}
    QUARROW_EVENTS(QUARROW_NO_OP_HANDLER)
#undef QUARROW_NO_OP_HANDLER
};

}  // namespace quarrow
