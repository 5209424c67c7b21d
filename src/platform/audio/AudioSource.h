#pragma once
// A sound player on a scene object: one clip, one channel of the engine's AudioOutput. Play
// starts the clip from its beginning, cutting off the previous play of this same source.
#include <memory>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Component.h"

namespace quarrow {

class AudioSource : public Component {
public:
    // Scene data.
    std::shared_ptr<const SoundClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;
    bool loop = false;

    void Play();
    void Stop();
    // Changes the volume of what is playing too.
    void SetVolume(float v);
    bool isPlaying() const;

    void OnDestroy() override;

private:
    AudioOutput* Output() const;
    // Running state: the channel, opened on the first Play (-1 before).
    AudioOutput::Channel channel_ = -1;
    AudioOutput* channelOwner_ = nullptr;
};

}  // namespace quarrow
