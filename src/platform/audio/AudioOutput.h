#pragma once
// The sound device as the game sees it: a set of channels, each playing one clip at a time.
// Playing on a channel that is still sounding restarts it from the beginning, so a sound never
// overlaps itself; different channels mix. A service on the Engine: SDL_mixer in the window
// (sdl/SdlMixerOutput), a recorder headless and in tests (RecordingAudioOutput). Without one,
// AudioSources are silent.
#include <memory>

#include "platform/audio/SoundClip.h"

namespace quarrow {

struct PlayParams {
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed: 2 = an octave up and half as long
    bool loop = false;
};

class AudioOutput {
public:
    using Channel = int;
    virtual ~AudioOutput() = default;

    virtual Channel OpenChannel() = 0;
    virtual void CloseChannel(Channel channel) = 0;
    virtual void Play(Channel channel, std::shared_ptr<const SoundClip> clip,
                      const PlayParams& params) = 0;
    virtual void Stop(Channel channel) = 0;
    virtual void SetVolume(Channel channel, float volume) = 0;
    virtual bool IsPlaying(Channel channel) const = 0;
};

}  // namespace quarrow
