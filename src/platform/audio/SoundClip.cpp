/*
 * Finds a clip's loudest sample by magnitude; no samples give 0.
 */
#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace quarrow {

float SoundClip::peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

}  // namespace quarrow
