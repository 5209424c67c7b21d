/*
 * Lets the scene be drawn into a smaller offscreen target and stretched over the window. Begin
 * chooses the size and binds either the target or the default framebuffer; Present then relies on
 * the state Begin left, so the two go in pairs around the drawing. If the target cannot be made,
 * the scene is drawn at full size.
 */
#include "platform/render/SceneTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/model/RenderSettings.h"

namespace quarrow {

// Deletes GL objects, so the context must still be current.
SceneTarget::~SceneTarget() {
    Release();
}

// Where the minimum scale allows it, 1920x1080 at 0.5 gives 960x540. An empty framebuffer counts
// as 1x1.
glm::ivec2 SceneTarget::ScaledSize(glm::ivec2 framebuffer, float scale) {
    // A stored scale that is not a number counts as full size.
    const float s =
        std::isfinite(scale) ? std::clamp(scale, RenderSettings::kMinRenderScale, 1.0f) : 1.0f;
    const glm::ivec2 fb = glm::max(framebuffer, glm::ivec2(1));
    return glm::clamp(glm::ivec2(glm::round(glm::vec2(fb) * s)), glm::ivec2(1), fb);
}

void SceneTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    allocated_ = glm::ivec2(0);
}

void SceneTarget::Allocate(glm::ivec2 size) {
    Release();
    const gl::ColourDepthTarget t = gl::MakeColourDepthTarget(size.x, size.y);
    colour_ = t.colour;
    depth_ = t.depth;
    fbo_ = t.fbo;
    if (!t.complete) {
        Log::Warningf("The scaled scene target ({}x{}) is incomplete: drawing at full size", size.x,
                      size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        return;
    }
    allocated_ = size;
}

glm::ivec2 SceneTarget::Begin(glm::ivec2 framebuffer, float scale) {
    const glm::ivec2 size = ScaledSize(framebuffer, scale);
    scaled_ = size != glm::max(framebuffer, glm::ivec2(1));
    // A full-size frame leaves an existing target alone, ready for reuse if the same scaled size
    // returns.
    if (scaled_ && size != allocated_) Allocate(size);
    if (scaled_ && !fbo_) scaled_ = false;  // could not be made: full size it is
    drawn_ = scaled_ ? size : framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_ ? fbo_ : 0);
    glViewport(0, 0, drawn_.x, drawn_.y);
    return drawn_;
}

void SceneTarget::Present(glm::ivec2 framebuffer) {
    if (scaled_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour only; linear filtering smooths the stretch.
        glBlitFramebuffer(0, 0, drawn_.x, drawn_.y, 0, 0, framebuffer.x, framebuffer.y,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebuffer.x, framebuffer.y);
}

}  // namespace quarrow
