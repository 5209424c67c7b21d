/*
 * Plays sound clips through SDL_mixer, converting each one to the device's format beforehand. Open
 * starts the device or returns null, after which callers take channels, play on them and give them
 * back for reuse. Play gets its data from ChunkFor, which converts a clip once per pitch and keeps
 * the result in cache_ until the output is destroyed. Channel numbers outside 0 to next_ - 1 are
 * ignored.
 */
#include "platform/sdl/SdlMixerOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace quarrow {

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("No audio device ({}): the game runs silently", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warningf("No audio device ({}): the game runs silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Created only once the device is open, because the destructor closes it.
    std::unique_ptr<SdlMixerOutput> out(new SdlMixerOutput());
    Uint16 format = 0;
    // The device may open with another rate or channel count than requested, so ChunkFor converts
    // to the values read back here.
    Mix_QuerySpec(&out->frequency_, &format, &out->channels_);
    Mix_AllocateChannels(0);
    return out;
}

// Channels stop before their chunks are freed, and the chunks go before the mixer closes.
SdlMixerOutput::~SdlMixerOutput() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : cache_) Mix_FreeChunk(c->chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioOutput::Channel SdlMixerOutput::OpenChannel() {
    if (!free_.empty()) {
        const Channel c = free_.back();
        free_.pop_back();
        return c;
    }
    // Without a returned channel to reuse, a new number is taken. The mixer's channels grow by
    // doubling, at least to 16: number 16 finds 16 allocated and raises them to 32.
    const Channel c = next_++;
    if (c >= allocated_) {
        allocated_ = std::max(16, allocated_ * 2);
        Mix_AllocateChannels(allocated_);
    }
    return c;
}

void SdlMixerOutput::CloseChannel(Channel channel) {
    if (channel < 0 || channel >= next_) return;
    Mix_HaltChannel(channel);
    free_.push_back(channel);
}

Mix_Chunk* SdlMixerOutput::ChunkFor(const std::shared_ptr<const SoundClip>& clip, float pitch) {
    pitch = std::clamp(pitch, 0.1f, 4.0f);
    // Pitch is keyed in thousandths, so 1.0 and 1.0004 share one conversion, the first one made.
    const auto key = std::make_pair(clip.get(), int(std::lround(pitch * 1000.0f)));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second->chunk;
    auto c = std::make_unique<Converted>();
    // Holding the clip keeps its address from being reused by another clip, which would then match
    // this key.
    c->clip = clip;
    // Resample (linear) to the device rate; a higher pitch plays the clip faster.
    const double step = double(clip->sampleRate) * pitch / double(frequency_);
    // Step is the distance in clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100
    // Hz device has step 0.5, so 1000 samples become 2000 frames. An empty clip still gets one
    // silent frame.
    const std::size_t frames =
        clip->samples.empty() ? 0 : std::size_t(double(clip->samples.size()) / step);
    c->samples.resize(std::max<std::size_t>(frames, 1) * std::size_t(channels_), 0);
    for (std::size_t f = 0; f < frames; ++f) {
        const double pos = double(f) * step;
        // Position 10.5 blends samples 10 and 11 equally; past the end, the last sample is
        // repeated.
        const std::size_t i = std::size_t(pos);
        const float t = float(pos - double(i));
        const float a = clip->samples[std::min(i, clip->samples.size() - 1)];
        const float b = clip->samples[std::min(i + 1, clip->samples.size() - 1)];
        const auto s = Sint16(std::lround(std::clamp(a + (b - a) * t, -1.0f, 1.0f) * 32767.0f));
        for (int ch = 0; ch < channels_; ++ch)
            c->samples[f * std::size_t(channels_) + std::size_t(ch)] = s;
    }
    // The chunk points into the samples without copying them, so both live in the same cache
    // entry.
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->samples.data()),
                                 Uint32(c->samples.size() * sizeof(Sint16)));
    Mix_Chunk* chunk = c->chunk;
    cache_.emplace(key, std::move(c));
    return chunk;
}

void SdlMixerOutput::Play(Channel channel, std::shared_ptr<const SoundClip> clip,
                          const PlayParams& params) {
    if (!clip || channel < 0 || channel >= next_) return;
    Mix_Chunk* chunk = ChunkFor(clip, params.pitch);
    if (!chunk) return;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, int(std::lround(std::clamp(params.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // A loop count of -1 repeats until the channel is halted; 0 plays once.
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0)
        Log::Warningf("Cannot play {}: {}", clip->name, Mix_GetError());
}

void SdlMixerOutput::Stop(Channel channel) {
    if (channel >= 0 && channel < next_) Mix_HaltChannel(channel);
}

void SdlMixerOutput::SetVolume(Channel channel, float volume) {
    if (channel >= 0 && channel < next_)
        Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlMixerOutput::IsPlaying(Channel channel) const {
    return channel >= 0 && channel < next_ && Mix_Playing(channel) != 0;
}

}  // namespace quarrow
