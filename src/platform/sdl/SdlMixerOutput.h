#pragma once
// The sound device through SDL_mixer: one mixer channel per AudioSource, so a source that plays
// again restarts its own sound and never overlaps itself. Clips are converted once (per pitch)
// into the device's format.
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace quarrow {

class SdlMixerOutput : public AudioOutput {
public:
    // Null, with one warning logged, when there is no audio device: the game then runs silently.
    static std::unique_ptr<SdlMixerOutput> Open();
    ~SdlMixerOutput() override;

    Channel OpenChannel() override;
    void CloseChannel(Channel channel) override;
    void Play(Channel channel, std::shared_ptr<const SoundClip> clip,
              const PlayParams& params) override;
    void Stop(Channel channel) override;
    void SetVolume(Channel channel, float volume) override;
    bool IsPlaying(Channel channel) const override;

private:
    SdlMixerOutput() = default;
    struct Converted {
        std::shared_ptr<const SoundClip> clip;  // keeps the key's clip alive
        std::vector<Sint16> samples;            // interleaved, device rate and channels
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const SoundClip>& clip, float pitch);

    int frequency_ = 44100;
    int channels_ = 2;
    int allocated_ = 0;
    Channel next_ = 0;
    std::vector<Channel> free_;
    std::map<std::pair<const SoundClip*, int>, std::unique_ptr<Converted>> cache_;
};

}  // namespace quarrow
