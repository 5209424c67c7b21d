#pragma once
// A small synthesiser: the building blocks from which the game's sounds are made at start-up
// (oscillators with pitch sweeps, noise, envelopes, swept filters, saturation, echo and a small
// reverb). Everything works on mono float buffers at kSampleRate and is deterministic: the
// noise has its own seeded generator, so the same recipe gives the same samples everywhere.
//
//   Buffer b = synth::Oscillate({Wave::Square, 880, 220}, 0.2f);
//   synth::Shape(b, {.attack = 0.002f, .decay = 0.18f});
//   synth::Filter(b, FilterType::LowPass, 6000, 800);
#include <cstdint>
#include <vector>

namespace quarrow::synth {

constexpr int kSampleRate = 44100;
using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;       // swept exponentially from startHz over sweepSeconds
    float sweepSeconds = 0.0f;  // 0: over the whole sound
    float duty = 0.5f;          // square waves: the high part of each cycle
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
};

// Attack, hold, decay to sustain, sustain, release (seconds); levels 0..1. Curved decays sound
// natural: curve > 1 falls fast then lingers.
struct Envelope {
    float attack = 0.002f;
    float hold = 0.0f;
    float decay = 0.2f;
    float sustain = 0.0f;  // level after the decay
    float sustainSeconds = 0.0f;
    float release = 0.0f;
    float curve = 2.0f;
    float seconds() const { return attack + hold + decay + sustainSeconds + release; }
};

enum class FilterType { LowPass, HighPass, BandPass };

// Deterministic white noise.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float Next();  // uniform in [-1, 1]

private:
    std::uint32_t state_;
};

int Samples(float seconds);
Buffer Silence(float seconds);
// A tone (or noise, for Wave::Noise) of the given length at full level.
Buffer Oscillate(const Tone& tone, float seconds, std::uint32_t seed = 1);
// Multiplies by the envelope; samples past its end become silent.
void Shape(Buffer& b, const Envelope& env);
// A state-variable filter whose cutoff sweeps exponentially from startHz to endHz.
void Filter(Buffer& b, FilterType type, float startHz, float endHz, float resonance = 0.7f);
// Soft saturation: drive > 1 adds grit and loudness.
void Drive(Buffer& b, float drive);
// Keeps only every n-th sample's value (a crunchy, lo-fi texture).
void Crush(Buffer& b, int hold);
// Adds src into dst (growing dst as needed), starting at offsetSeconds.
void Mix(Buffer& dst, const Buffer& src, float gain = 1.0f, float offsetSeconds = 0.0f);
void Gain(Buffer& b, float gain);
// Scales so the loudest sample is peak.
void Normalize(Buffer& b, float peak = 0.9f);
void FadeOut(Buffer& b, float seconds);
void FadeIn(Buffer& b, float seconds);
// A feedback delay (a slap-back off a wall).
void Echo(Buffer& b, float delaySeconds, float feedback, float wet, float tailSeconds = 0.0f);
// A small room: four combs and two all-passes; tailSeconds is added to the buffer.
void Reverb(Buffer& b, float roomSize, float damping, float wet, float tailSeconds);
// Removes any DC offset (asymmetric waves, heavy filtering) so loops click-free.
void RemoveDc(Buffer& b);

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midiNote);

}  // namespace quarrow::synth
