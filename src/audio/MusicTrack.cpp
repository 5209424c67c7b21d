// The background track: eight bars in A minor at 96 beats a minute, a plucked bass, a soft pad,
// an arpeggio and a light drum kit. Rendered so that its end runs seamlessly into its start.
#include <array>

#include "audio/GameSounds.h"
#include "platform/audio/Synth.h"

namespace quarrow {
namespace {

using namespace synth;

constexpr float kBeat = 60.0f / 96.0f;
constexpr int kBars = 8;
constexpr float kLength = kBars * 4 * kBeat;

// Chord roots (MIDI) per bar and their three tones: Am F C G Am F Dm E.
constexpr std::array<std::array<int, 3>, kBars> kChords = {{{57, 60, 64},
                                                            {53, 57, 60},
                                                            {48, 52, 55},
                                                            {55, 59, 62},
                                                            {57, 60, 64},
                                                            {53, 57, 60},
                                                            {50, 53, 57},
                                                            {52, 56, 59}}};

Buffer Note(Wave wave, float midi, float seconds, const Envelope& env, float cutoff,
            float duty = 0.5f) {
    Buffer b = Oscillate({wave, NoteHz(midi), NoteHz(midi), 0.0f, duty}, seconds);
    Shape(b, env);
    Filter(b, FilterType::LowPass, cutoff, cutoff * 0.6f, 0.8f);
    return b;
}

void Bass(Buffer& mix) {
    for (int bar = 0; bar < kBars; ++bar)
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float root = float(kChords[std::size_t(bar)][0] - 24);
            const float midi = eighth == 6 ? root + 7 : root;  // a fifth for movement
            Buffer n = Note(Wave::Saw, midi, kBeat * 0.5f,
                            {.attack = 0.004f, .decay = kBeat * 0.45f, .curve = 1.6f}, 700);
            Mix(mix, n, 0.32f, (bar * 8 + eighth) * kBeat * 0.5f);
        }
}

void Pad(Buffer& mix) {
    // Each bar's chord as one voice: its three tones, each doubled a little sharp for warmth,
    // through one filter.
    for (int bar = 0; bar < kBars; ++bar) {
        const float seconds = kBeat * 4.4f;
        Buffer chord;
        for (int tone : kChords[std::size_t(bar)]) {
            const float hz = NoteHz(float(tone));
            Mix(chord, Oscillate({Wave::Saw, hz, hz}, seconds, 1), 1.0f);
            Mix(chord, Oscillate({Wave::Saw, hz * 1.004f, hz * 1.004f}, seconds, 2), 0.8f);
        }
        Shape(chord, {.attack = 0.6f,
                      .hold = 0.0f,
                      .decay = seconds - 0.6f,
                      .sustain = 0.0f,
                      .curve = 0.8f});
        Filter(chord, FilterType::LowPass, 1300, 800, 0.7f);
        Mix(mix, chord, 0.06f, bar * 4 * kBeat);
    }
}

void Arpeggio(Buffer& mix) {
    // Sixteenths over the chord, up an octave, from the third bar on (the track builds).
    for (int bar = 2; bar < kBars; ++bar)
        for (int step = 0; step < 16; ++step) {
            const auto& chord = kChords[std::size_t(bar)];
            const int order[4] = {0, 1, 2, 1};
            const float midi =
                float(chord[std::size_t(order[step % 4])] + 12 + (step >= 8 ? 12 : 0));
            Buffer n = Note(Wave::Square, midi, kBeat * 0.24f,
                            {.attack = 0.002f, .decay = kBeat * 0.22f, .curve = 2.0f}, 3200, 0.3f);
            Mix(mix, n, 0.045f, (bar * 16 + step) * kBeat * 0.25f);
        }
}

void Drums(Buffer& mix) {
    Buffer kick = Oscillate({Wave::Sine, 130, 42, 0.12f}, 0.3f);
    Shape(kick, {.attack = 0.001f, .decay = 0.28f, .curve = 1.8f});
    Buffer snare = Oscillate({Wave::Noise}, 0.2f, 5);
    Filter(snare, FilterType::BandPass, 2200, 1500, 0.9f);
    Mix(snare, Oscillate({Wave::Triangle, 200, 160}, 0.2f), 0.5f);
    Shape(snare, {.attack = 0.001f, .decay = 0.18f, .curve = 2.5f});
    Buffer hat = Oscillate({Wave::Noise}, 0.05f, 6);
    Filter(hat, FilterType::HighPass, 7500, 7500);
    Shape(hat, {.attack = 0.0f, .decay = 0.045f, .curve = 2.5f});
    for (int beat = 0; beat < kBars * 4; ++beat) {
        const float t = beat * kBeat;
        if (beat % 2 == 0) Mix(mix, kick, 0.5f, t);
        if (beat % 4 == 3 && beat % 8 == 7) Mix(mix, kick, 0.3f, t + kBeat * 0.5f);
        if (beat % 2 == 1 && beat >= 8) Mix(mix, snare, 0.22f, t);
        Mix(mix, hat, 0.07f, t + kBeat * 0.5f);
        if (beat >= 16) Mix(mix, hat, 0.04f, t);
    }
}

}  // namespace

SoundClip SynthesizeMusicTrack() {
    Buffer mix = Silence(kLength);
    Bass(mix);
    Pad(mix);
    Arpeggio(mix);
    Drums(mix);
    Reverb(mix, 0.6f, 0.4f, 0.18f, 1.5f);
    // Fold what rings past the end back onto the start: the loop has no seam.
    const std::size_t length = std::size_t(Samples(kLength));
    for (std::size_t i = length; i < mix.size(); ++i) mix[i - length] += mix[i];
    mix.resize(length);
    RemoveDc(mix);
    Normalize(mix, 0.7f);
    SoundClip clip;
    clip.name = std::string(kMusicTrackName);
    clip.sampleRate = kSampleRate;
    clip.samples = std::move(mix);
    return clip;
}

}  // namespace quarrow
