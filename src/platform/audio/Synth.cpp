/*
 * Builds sounds as mono float buffers: Oscillate or Silence makes one and the other buffer
 * functions change it in place, so a recipe is a chain of calls whose order matters. Mix, Echo and
 * Reverb can lengthen a buffer; the rest keep its size. Filters and delays start from zeroed local
 * state at each call, so a sound has to be processed whole and not in pieces.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarrow::synth {
namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
}

// The shifts turn a non-zero state into another non-zero one, but zero would stay zero forever,
// hence the constructor's swap of seed 0 for 1.
float NoiseSource::Next() {
    // xorshift32: tiny, fast and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / float(0xFFFFFFFFu) * 2.0f - 1.0f;
}

int Samples(float seconds) {
    // 0.2 s gives 8820 samples; a negative length gives none.
    return std::max(0, int(std::lround(seconds * kSampleRate)));
}

Buffer Silence(float seconds) {
    return Buffer(std::size_t(Samples(seconds)), 0.0f);
}

Buffer Oscillate(const Tone& tone, float seconds, std::uint32_t seed) {
    Buffer b(std::size_t(Samples(seconds)));
    NoiseSource noise(seed);
    const float sweep = tone.sweepSeconds > 0.0f ? tone.sweepSeconds : std::max(seconds, 1e-4f);
    const double startHz = std::max(tone.startHz, 1.0f);
    const double ratio = std::max(tone.endHz, 1.0f) / startHz;
    // An exponential sweep is a constant factor per sample: no pow per sample.
    const std::size_t sweepEnd = std::size_t(sweep * kSampleRate);
    // From 880 to 220 Hz over 8820 samples the ratio is 0.25 and the step about 0.99984. Past
    // sweepEnd the pitch holds.
    const double step = sweepEnd > 0 ? std::pow(ratio, 1.0 / double(sweepEnd)) : 1.0;
    double hz = startHz;
    double phase = 0.0;
    const bool vibrato = tone.vibratoHz > 0.0f && tone.vibratoSemitones != 0.0f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double f = hz;
        if (vibrato) {
            const float t = float(i) / kSampleRate;
            // Bends only this sample's f, leaving hz on the sweep. A depth of 12 semitones swings
            // between half and double the pitch.
            f *= std::exp2(tone.vibratoSemitones / 12.0f * std::sin(kTau * tone.vibratoHz * t));
        }
        if (i < sweepEnd) hz *= step;
        phase += f / kSampleRate;
        // Phase counts cycles; dropping the whole part keeps its precision steady over long
        // sounds.
        phase -= std::floor(phase);
        const float p = float(phase);
        switch (tone.wave) {
            case Wave::Sine:
                b[i] = std::sin(kTau * p);
                break;
            case Wave::Square:
                b[i] = p < tone.duty ? 1.0f : -1.0f;
                break;
            case Wave::Saw:
                b[i] = 2.0f * p - 1.0f;
                break;
            case Wave::Triangle:
                b[i] = 1.0f - 4.0f * std::abs(p - 0.5f);
                break;
            case Wave::Noise:
                b[i] = noise.Next();
                break;
        }
    }
    return b;
}

namespace {

// Each failed test takes that stage's length off t, so t is the time into the stage being tested.
// A stage of length 0 is skipped, which keeps zero out of the divisions by decay and release. With
// the default envelope, t = 0.102 is half-way down the decay, and 0.5 squared gives 0.25.
float EnvelopeLevel(const Envelope& e, float t) {
    if (t < e.attack) return t / std::max(e.attack, 1e-6f);
    if ((t -= e.attack) < e.hold) return 1.0f;
    if ((t -= e.hold) < e.decay)
        return e.sustain + (1.0f - e.sustain) * std::pow(1.0f - t / e.decay, e.curve);
    if ((t -= e.decay) < e.sustainSeconds) return e.sustain;
    if ((t -= e.sustainSeconds) < e.release)
        return e.sustain * std::pow(1.0f - t / e.release, e.curve);
    return 0.0f;
}

}  // namespace

void Shape(Buffer& b, const Envelope& e) {
    // The level at every 16th sample, straight lines between: inaudible, and far fewer pows.
    // The attack is short and steep, so it is followed sample by sample.
    constexpr std::size_t kStep = 16;
    const std::size_t attackEnd = std::size_t(e.attack * kSampleRate) + 1;
    for (std::size_t i = 0; i < b.size() && i < attackEnd; ++i)
        b[i] *= EnvelopeLevel(e, float(i) / kSampleRate);
    for (std::size_t i = attackEnd; i < b.size(); i += kStep) {
        const float a = EnvelopeLevel(e, float(i) / kSampleRate);
        const float z = EnvelopeLevel(e, float(i + kStep) / kSampleRate);
        // The last block may be shorter than 16 samples, but the slope still divides by kStep
        // because z was taken a full step ahead.
        const std::size_t n = std::min(kStep, b.size() - i);
        for (std::size_t k = 0; k < n; ++k) b[i + k] *= a + (z - a) * (float(k) / float(kStep));
    }
}

void Filter(Buffer& b, FilterType type, float startHz, float endHz, float resonance) {
    // Topology-preserving state-variable filter: stable while the cutoff moves.
    const float k = 1.0f / std::max(resonance, 0.05f);
    const float ratio = std::max(endHz, 1.0f) / std::max(startHz, 1.0f);
    float ic1 = 0.0f, ic2 = 0.0f;
    const float n = float(std::max<std::size_t>(b.size(), 1));
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // The cutoff moves slowly: new coefficients every 32 samples are plenty.
        if (i % 32 == 0) {
            // Half-way from 6000 to 800 Hz the cutoff is their geometric mean, about 2191 Hz. The
            // upper limit of 19845 Hz stays below half the sample rate, where tan would run to
            // infinity.
            const float hz = std::clamp(std::max(startHz, 1.0f) * std::pow(ratio, float(i) / n),
                                        10.0f, kSampleRate * 0.45f);
            const float g = std::tan(std::numbers::pi_v<float> * hz / kSampleRate);
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        // ic1 and ic2 carry the filter's memory between samples. v1 is the band-pass and v2 the
        // low-pass output; the high-pass is the input with both taken out.
        const float v0 = b[i];
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        switch (type) {
            case FilterType::LowPass:
                b[i] = v2;
                break;
            case FilterType::BandPass:
                b[i] = v1;
                break;
            case FilterType::HighPass:
                b[i] = v0 - k * v1 - v2;
                break;
        }
    }
}

void Drive(Buffer& b, float drive) {
    // Scales a full-level sample back to 1, so a drive of 3 lifts 0.5 to about 0.91 without
    // raising the ceiling.
    const float norm = 1.0f / std::tanh(std::max(drive, 1e-3f));
    for (float& s : b) s = std::tanh(s * drive) * norm;
}

void Crush(Buffer& b, int hold) {
    if (hold <= 1) return;
    // With hold 4, samples 4 to 7 take b[4]. In place this works because a block's first sample
    // copies itself.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = b[i - i % std::size_t(hold)];
}

void Mix(Buffer& dst, const Buffer& src, float gain, float offsetSeconds) {
    const std::size_t offset = std::size_t(Samples(offsetSeconds));
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void Gain(Buffer& b, float gain) {
    for (float& s : b) s *= gain;
}

void Normalize(Buffer& b, float peak) {
    float max = 0.0f;
    for (float s : b) max = std::max(max, std::abs(s));
    // A silent or nearly silent buffer is left alone, as its peak is no usable divisor.
    if (max > 1e-9f) Gain(b, peak / max);
}

void FadeOut(Buffer& b, float seconds) {
    const std::size_t n = std::min(b.size(), std::size_t(Samples(seconds)));
    // Counts back from the end: with n = 4 the last four samples are scaled by 0.75, 0.5, 0.25 and
    // 0.
    for (std::size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= float(i) / float(std::max<std::size_t>(n, 1));
}

void FadeIn(Buffer& b, float seconds) {
    const std::size_t n = std::min(b.size(), std::size_t(Samples(seconds)));
    for (std::size_t i = 0; i < n; ++i) b[i] *= float(i) / float(std::max<std::size_t>(n, 1));
}

void Echo(Buffer& b, float delaySeconds, float feedback, float wet, float tailSeconds) {
    const std::size_t d = std::size_t(std::max(1, Samples(delaySeconds)));
    b.resize(b.size() + std::size_t(Samples(tailSeconds)), 0.0f);
    std::vector<float> line(d, 0.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // The slot holds what was stored d samples ago, so it is read before being overwritten.
        // With feedback 0.5, a single 1 returns as wet, then half of wet, then a quarter.
        const float delayed = line[i % d];
        line[i % d] = b[i] + delayed * feedback;
        b[i] += delayed * wet;
    }
}

void Reverb(Buffer& b, float roomSize, float damping, float wet, float tailSeconds) {
    b.resize(b.size() + std::size_t(Samples(tailSeconds)), 0.0f);
    // Classic Schroeder/Freeverb-style lengths (samples at 44.1 kHz), scaled by the room.
    const int combLengths[4] = {1116, 1188, 1277, 1356};
    const int allpassLengths[2] = {556, 441};
    // Runs from 0.7 to 0.98, below 1 so that the combs die away.
    const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
    Buffer out(b.size(), 0.0f);
    for (int len : combLengths) {
        std::vector<float> line(std::size_t(len), 0.0f);
        float low = 0.0f;
        for (std::size_t i = 0; i < b.size(); ++i) {
            float& slot = line[i % std::size_t(len)];
            const float y = slot;
            // Smooths what is fed back, so with damping between 0 and 1 high frequencies fade
            // sooner than low ones.
            low = y * (1.0f - damping) + low * damping;
            slot = b[i] + low * feedback;
            out[i] += y * 0.25f;
        }
    }
    for (int len : allpassLengths) {
        std::vector<float> line(std::size_t(len), 0.0f);
        for (std::size_t i = 0; i < out.size(); ++i) {
            float& slot = line[i % std::size_t(len)];
            // Needs the old slot value, so it comes before the write.
            const float y = slot - out[i] * 0.5f;
            slot = out[i] + slot * 0.5f;
            out[i] = y;
        }
    }
    // A wet of 1 still leaves half of the dry sound.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = b[i] * (1.0f - wet * 0.5f) + out[i] * wet;
}

void RemoveDc(Buffer& b) {
    // A gentle one-pole high-pass at ~10 Hz.
    const float r = 0.9986f;
    float x1 = 0.0f, y1 = 0.0f;
    for (float& s : b) {
        // For a constant input s - x1 is 0, so y shrinks by r per sample and the offset fades out.
        const float y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = y;
    }
}

float NoteHz(float midiNote) {
    // Twelve notes up doubles the frequency: 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

}  // namespace quarrow::synth
