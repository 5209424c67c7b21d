#pragma once
// Draws Dear ImGui's lists with OpenGL 3.3: the font atlas, two shaders (texel x colour, and colour
// alone for the solid fills), and every list of a frame in one upload.
//
// ImGui's own OpenGL backend rewrites one buffer in place for each list. On the software renderer
// a write to a buffer the unfinished frame still reads waits for the rasterizer threads to finish
// everything drawn so far, so each window after the first stalled the frame. Here each frame's
// vertices and indices go into fresh storage at once, and nothing waits.
#include <imgui.h>

#include <memory>
#include <string>

#include "platform/render/Gl.h"

namespace quarrow {

class ImGuiRenderer {
public:
    // Builds the program and uploads the font atlas of the current ImGui context; null with the
    // reason in error when the context refuses either.
    static std::unique_ptr<ImGuiRenderer> Create(std::string* error);
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    // Draws into the bound framebuffer, leaving the blending, tests, bindings and viewport as it
    // found them.
    void Draw(const ImDrawData& data);

private:
    ImGuiRenderer() = default;
    bool UploadFonts();
    void Upload(const ImDrawData& data);
    void DrawCommands(const ImDrawData& data, int framebufferHeight);
    void DrawFontRuns(const ImDrawList& list, const ImDrawCmd& cmd, std::size_t firstIndex,
                      GLint baseVertex);
    static void DrawRange(std::size_t firstIndex, unsigned count, GLint baseVertex);
    void Use(gl::Program& program);

    gl::Program program_, plain_;  // texel x colour; colour alone, for the solid fills
    gl::Program* using_ = nullptr;
    GLuint vao_ = 0, vertices_ = 0, indices_ = 0, fontTexture_ = 0;
};

}  // namespace quarrow
