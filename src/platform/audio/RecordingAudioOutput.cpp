/*
 * Keeps one State per open channel and a log of accepted plays in call order. Play fills both, and
 * Advance runs down the sounds that do not loop. Calls on a channel that is not open change
 * nothing, and queries on it answer false or 0. Channel numbers count up without reuse, so an old
 * number does not reach a newer channel.
 */
#include "platform/audio/RecordingAudioOutput.h"

#include <algorithm>

namespace quarrow {

AudioOutput::Channel RecordingAudioOutput::OpenChannel() {
    const Channel c = next_++;
    channels_[c] = {};
    return c;
}

void RecordingAudioOutput::CloseChannel(Channel channel) {
    channels_.erase(channel);
}

void RecordingAudioOutput::Play(Channel channel, std::shared_ptr<const SoundClip> clip,
                                const PlayParams& params) {
    auto it = channels_.find(channel);
    if (it == channels_.end() || !clip) return;
    // At 10000 entries the oldest 5000 go in one erase, so the shifting is not paid for on each
    // play.
    if (played_.size() >= kMaxRecorded)
        played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
    played_.push_back({channel, clip->name, params});
    State& s = it->second;
    s.volume = params.volume;
    s.playing = true;
    s.loop = params.loop;
    // A 2 s clip at pitch 2 lasts 1 s; the floor keeps a zero or negative pitch out of the
    // division.
    s.remaining = clip->seconds() / std::max(params.pitch, 0.01f);
}

void RecordingAudioOutput::Stop(Channel channel) {
    if (auto it = channels_.find(channel); it != channels_.end()) it->second.playing = false;
}

void RecordingAudioOutput::SetVolume(Channel channel, float volume) {
    if (auto it = channels_.find(channel); it != channels_.end()) it->second.volume = volume;
}

bool RecordingAudioOutput::IsPlaying(Channel channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.playing;
}

void RecordingAudioOutput::Advance(float seconds) {
    for (auto& [channel, s] : channels_) {
        if (!s.playing || s.loop) continue;
        s.remaining -= seconds;
        if (s.remaining <= 0.0f) s.playing = false;
    }
}

int RecordingAudioOutput::CountPlayed(std::string_view clip) const {
    return int(std::count_if(played_.begin(), played_.end(),
                             [&](const Played& p) { return p.clip == clip; }));
}

float RecordingAudioOutput::Volume(Channel channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? 0.0f : it->second.volume;
}

}  // namespace quarrow
