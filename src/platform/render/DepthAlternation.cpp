/*
 * Picks each frame's depth range, switching halves on consecutive alternating frames; a frame that
 * doesn't alternate clears reversed_, so the next alternating one is reversed.
 */
#include "platform/render/DepthAlternation.h"

namespace quarrow {

void DepthAlternation::Begin(bool alternate) {
    reversed_ = alternate && !reversed_;
    if (!alternate)
        glDepthRange(0.0, 1.0);
    else if (reversed_)
        glDepthRange(1.0, kClearDepth);
    else
        glDepthRange(0.0, kClearDepth);
}

void DepthAlternation::End() {
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
}

}  // namespace quarrow
