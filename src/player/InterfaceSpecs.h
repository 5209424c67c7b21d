#pragma once
// Which interface this device shows: "computer" (keyboard, mouse, gamepad) or "mobile" (the touch
// controls). The touch interface is on when the program runs with --touch (TouchInterface); a
// desktop without it shows the computer interface.
#include <string>

#include "platform/core/Engine.h"

namespace quarrow {

// Whether this program runs the touch interface. An Engine service; off unless set.
struct TouchInterface {
    bool on = false;

    static bool On(const Engine& engine) {
        const TouchInterface* t = engine.Get<TouchInterface>();
        return t && t->on;
    }
    static void Set(Engine& engine, bool on) {
        TouchInterface* t = engine.Get<TouchInterface>();
        if (!t) t = &engine.Provide(std::make_unique<TouchInterface>());
        t->on = on;
    }
};

class InterfaceSpecs : public Component {
public:
    static constexpr const char* kComputer = "computer";
    static constexpr const char* kMobile = "mobile";

    // Scene data: the two interface roots of the scene.
    ObjectRef pcUI;
    ObjectRef mobileUI;

    // Running state, chosen on start.
    std::string device = kComputer;

    void Start() override;
};

}  // namespace quarrow
