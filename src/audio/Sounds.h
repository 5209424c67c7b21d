#pragma once
// One entry of the AudioManager's table: a named effect and how it plays.
#include <memory>
#include <string>

#include "platform/audio/SoundClip.h"

namespace quarrow {

class AudioSource;

class Sounds {
public:
    // Scene data.
    std::string name;  // what PlaySound is called with (exact, case-sensitive)
    std::shared_ptr<const SoundClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Created when the manager is created; lives with the manager's object.
    AudioSource* source = nullptr;
};

}  // namespace quarrow
