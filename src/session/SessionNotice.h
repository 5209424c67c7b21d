#pragma once
// What the session menu tells the player about the session itself ("The host left the game",
// why a join failed). It outlives scenes, so a peer sent back from the game scene still reads it
// on the menu. An Engine service.
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace quarrow {

struct SessionNotice {
    std::string text;
    int serial = 0;  // counts every change, so a watcher sees a repeated text

    void Post(std::string message) {
        text = std::move(message);
        ++serial;
    }
    void Clear() {
        text.clear();
        ++serial;
    }

    static SessionNotice& Of(Engine& engine) {
        if (SessionNotice* n = engine.Get<SessionNotice>()) return *n;
        return engine.Provide(std::make_unique<SessionNotice>());
    }
};

// The text a player sees when the session ends under it: the networking layer's ways of saying
// that the host went become one sentence; other reasons (a refusal) are shown as they come.
std::string HostLeftText(const std::string& reason);

}  // namespace quarrow
