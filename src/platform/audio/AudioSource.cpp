/*
 * Forwards a source's settings to the engine's AudioOutput, which it looks up again on each call.
 * Play opens the channel; the other methods use it only while the output that opened it is still
 * the engine's, as the number means nothing to another.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace quarrow {

AudioOutput* AudioSource::Output() const {
    return engine().Get<AudioOutput>();
}

void AudioSource::Play() {
    AudioOutput* out = Output();
    if (!out || !clip) return;
    if (channelOwner_ != out) {  // first play, or the engine's output was replaced
        channel_ = out->OpenChannel();
        channelOwner_ = out;
    }
    out->Play(channel_, clip, {std::clamp(volume, 0.0f, 1.0f), pitch, loop});
}

void AudioSource::Stop() {
    if (AudioOutput* out = Output(); out && out == channelOwner_) out->Stop(channel_);
}

void AudioSource::SetVolume(float v) {
    // clamp would let a NaN through, so the old volume stays.
    volume = std::isnan(v) ? volume : std::clamp(v, 0.0f, 1.0f);
    if (AudioOutput* out = Output(); out && out == channelOwner_) out->SetVolume(channel_, volume);
}

bool AudioSource::isPlaying() const {
    AudioOutput* out = Output();
    return out && out == channelOwner_ && out->IsPlaying(channel_);
}

void AudioSource::OnDestroy() {
    if (AudioOutput* out = Output(); out && out == channelOwner_) out->CloseChannel(channel_);
    // Makes a later Play open a new channel.
    channelOwner_ = nullptr;
}

}  // namespace quarrow
