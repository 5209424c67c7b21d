#pragma once

#include <epoxy/gl.h>

namespace quarrow {

// Skipping the depth clear on frames whose every pixel is drawn: odd frames use the far half of
// the depth range, turned around (near at 1, the test "greater"), even frames the near half, so
// whatever the last frame left lies behind everything this one draws. The software renderer
// pays for a clear at every pixel; a real GPU clears for next to nothing and loses its own
// depth tricks this way, so only the software renderer alternates.
class DepthAlternation {
public:
    // The depth a clear writes when alternating: behind both halves.
    static constexpr float kClearDepth = 0.5f;

    // Starts a frame: alternate (or draw as usual when not). Sets the depth range.
    void Begin(bool alternate);
    // The plain range and test again, for other drawing.
    void End();

    bool reversed() const { return reversed_; }
    GLenum less() const { return reversed_ ? GL_GREATER : GL_LESS; }
    GLenum lessOrEqual() const { return reversed_ ? GL_GEQUAL : GL_LEQUAL; }
    // Multiplies glPolygonOffset's values: nearer the viewer is the other way when reversed.
    float offsetSign() const { return reversed_ ? -1.0f : 1.0f; }

private:
    bool reversed_ = false;
};

}  // namespace quarrow
