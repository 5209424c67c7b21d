#pragma once
// A recorded (here: synthesised) sound: mono samples in [-1, 1] at a sample rate.
#include <string>
#include <vector>

namespace quarrow {

struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono

    float seconds() const {
        return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
    }
    // The largest absolute sample (0 for silence).
    float peak() const;
};

}  // namespace quarrow
