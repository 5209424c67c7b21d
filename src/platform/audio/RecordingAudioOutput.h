#pragma once
// An AudioOutput that plays nothing and remembers what it was asked to play: the headless
// backend, and what tests read. Sounds that do not loop count as playing for their clip's length
// of engine time when Advance is called; otherwise until stopped.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace quarrow {

class RecordingAudioOutput : public AudioOutput {
public:
    // A long headless run keeps only the most recent plays.
    static constexpr std::size_t kMaxRecorded = 10000;

    struct Played {
        Channel channel;
        std::string clip;  // the clip's name ("" for a clip without one)
        PlayParams params;
    };

    Channel OpenChannel() override;
    void CloseChannel(Channel channel) override;
    void Play(Channel channel, std::shared_ptr<const SoundClip> clip,
              const PlayParams& params) override;
    void Stop(Channel channel) override;
    void SetVolume(Channel channel, float volume) override;
    bool IsPlaying(Channel channel) const override;

    // Moves the clock on: sounds that do not loop finish after their length.
    void Advance(float seconds);

    const std::vector<Played>& played() const { return played_; }
    int CountPlayed(std::string_view clip) const;
    float Volume(Channel channel) const;
    int openChannels() const { return int(channels_.size()); }
    void Clear() { played_.clear(); }

private:
    struct State {
        float volume = 1.0f;
        bool playing = false;
        bool loop = false;
        float remaining = 0.0f;  // seconds
    };
    std::map<Channel, State> channels_;
    Channel next_ = 0;
    std::vector<Played> played_;
};

}  // namespace quarrow
