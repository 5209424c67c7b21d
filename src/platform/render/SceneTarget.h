#pragma once
// Where the 3D scene is drawn: straight into the window's framebuffer, or, at a render scale
// below 1, into a smaller target that is then stretched over the window with linear filtering.
// The software renderer pays for every pixel, so a scale of 0.7 halves its work on the scene;
// the interface is drawn afterwards at the window's full size and stays sharp.
#include <glm/glm.hpp>

#include "platform/render/Gl.h"

namespace quarrow {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The scene's size in pixels for a window framebuffer and a scale (clamped to
    // RenderSettings::kMinRenderScale..1), at least one pixel a side; no GL.
    static glm::ivec2 ScaledSize(glm::ivec2 framebuffer, float scale);

    // Binds where the scene goes and sets the viewport; returns its size.
    glm::ivec2 Begin(glm::ivec2 framebuffer, float scale);
    // Stretches a scaled scene over the window's framebuffer (nothing at full size) and leaves
    // the window's framebuffer bound for the interface.
    void Present(glm::ivec2 framebuffer);
    // The framebuffer Begin bound (0: the window's).
    GLuint framebuffer() const { return scaled_ ? fbo_ : 0; }

private:
    void Allocate(glm::ivec2 size);
    void Release();

    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    glm::ivec2 allocated_{0};
    glm::ivec2 drawn_{0};  // this frame's scene size; the framebuffer's own when unscaled
    bool scaled_ = false;
};

}  // namespace quarrow
