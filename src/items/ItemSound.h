#pragma once
// Plays a named sound through the scene's AudioManager, found once and forgotten with its
// object. Without one (tests, headless tools) nothing plays.
#include <string_view>

#include "platform/core/Engine.h"

namespace quarrow {

class AudioManager;

class ItemSound {
public:
    void Play(Engine& engine, std::string_view name);
    AudioManager* Find(Engine& engine);

private:
    ObjectRef object_;
};

}  // namespace quarrow
