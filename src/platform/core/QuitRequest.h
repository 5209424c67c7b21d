#pragma once
// A request from the game to end the program (a menu's Quit button): the window's loop stops at
// the end of the frame. An Engine service.
#include <memory>

#include "platform/core/Engine.h"

namespace quarrow {

struct QuitRequest {
    bool requested = false;

    static QuitRequest& Of(Engine& engine) {
        if (QuitRequest* q = engine.Get<QuitRequest>()) return *q;
        return engine.Provide(std::make_unique<QuitRequest>());
    }
};

}  // namespace quarrow
